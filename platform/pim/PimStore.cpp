/*
 * Keeps property databases, their records and the received text messages in one SQLite connection,
 * which a `PimStore` owns from `open` until its destructor. `open` checks that the file is a
 * handset store, or still blank, before it writes anything, then sets up the tables. The other
 * methods each prepare a local statement, bind, step, and turn an SQL failure into 0, false, null
 * or an empty list. A record spans two tables, a row in `objects` and its properties in `props`,
 * so writing or deleting one runs inside a transaction.
 */
#include "pim/PimStore.h"

#include <algorithm>

#include "kernel/CaseFold.h"
#include "kernel/Utf.h"
#include "registry/SqliteOpen.h"

namespace ppc::pim {

namespace {

using registry::SqliteStatement;

// Marks a personal-information store in the database header.
constexpr std::int32_t kApplicationId = 0x5050494D;  // "PPIM"

// Run at each writable open, hence the IF NOT EXISTS clauses. AUTOINCREMENT keeps the id of a
// deleted object from being given out again. The unique index covers only databases, since records
// have no folded name. The primary key of `props` allows one value per property and is the
// conflict that the upsert in `write_record` relies on.
constexpr char kSchema[] = R"(
CREATE TABLE IF NOT EXISTS objects(
  oid INTEGER PRIMARY KEY AUTOINCREMENT,
  kind INTEGER NOT NULL,          -- 1 database, 2 record
  db INTEGER NOT NULL DEFAULT 0,  -- a record's database
  name BLOB, folded BLOB, type INTEGER NOT NULL DEFAULT 0);
CREATE UNIQUE INDEX IF NOT EXISTS database_names ON objects(folded) WHERE kind = 1;
CREATE INDEX IF NOT EXISTS records_of ON objects(db) WHERE kind = 2;
CREATE TABLE IF NOT EXISTS props(
  record INTEGER NOT NULL, id INTEGER NOT NULL, ord INTEGER NOT NULL,
  num INTEGER NOT NULL DEFAULT 0, data BLOB,  -- text (UTF-16LE), blob, or a double's 8 bytes
  PRIMARY KEY(record, id));
CREATE TABLE IF NOT EXISTS messages(
  id INTEGER PRIMARY KEY AUTOINCREMENT, sender BLOB NOT NULL, body BLOB NOT NULL,
  received INTEGER NOT NULL, unread INTEGER NOT NULL);
)";

std::vector<std::uint8_t> bytes_of(std::u16string_view text) { return kernel::to_utf16le(text); }
// Rounds an odd length down, so a stored blob of 5 bytes is read as 2 UTF-16 units and the last
// byte is dropped.
std::u16string text_of(const std::vector<std::uint8_t>& bytes) {
  return kernel::from_utf16le(bytes.data(), bytes.size() & ~std::size_t{1});
}

// The type is part of the property id, so these tests pick the same column and member when writing
// and when reading. Types that match none of the three live in `num` alone.
bool is_text(CEPROPID id) { return TypeFromPropID(id) == CEVT_LPWSTR; }
bool is_blob(CEPROPID id) { return TypeFromPropID(id) == CEVT_BLOB; }
bool is_real(CEPROPID id) { return TypeFromPropID(id) == CEVT_R8; }

}  // namespace

std::unique_ptr<PimStore> PimStore::open(const std::filesystem::path& file, std::string& error,
                                         registry::Access access, bool* out_of_space) {
  sqlite3* db = nullptr;
  if (out_of_space) *out_of_space = false;
  // A memory store is never opened read-only here: it starts blank and has to be writable until
  // its tables exist. Its refusal of writes is switched on at the end.
  const bool read_only = access == registry::Access::ReadOnly && !file.empty();
  int rc = SQLITE_OK;
  if (file.empty()) {
    rc = sqlite3_open_v2(":memory:", &db,
                         SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  } else {
    rc = registry::open_sqlite(file,
                               read_only ? registry::Access::ReadOnly : registry::Access::ReadWrite,
                               !read_only, &db);
  }
  const std::string name = file.empty() ? std::string(":memory:") : file.string();
  // Every failure below names the file; one for lack of space says so, so that the device can
  // open read-only instead.
  const auto failed = [&](const std::string& what) {
    // `rc` is captured by reference, so a caller that fails after the open must refresh it first.
    const bool space = registry::failed_for_space(db, rc);
    if (out_of_space) *out_of_space = space;
    error = "the personal information store " + name + " " + what +
            (space ? ": the disk is full"
                   : std::string(": ") + (db ? sqlite3_errmsg(db) : "out of memory"));
    return nullptr;
  };
  if (rc != SQLITE_OK) {
    failed("cannot be opened");
    // No `PimStore` owns the connection yet, and SQLite wants it closed even when opening failed.
    sqlite3_close(db);
    return nullptr;
  }
  // From here the store owns `db`, so each early return of null also closes it. `failed` copies
  // the SQLite message before that happens.
  std::unique_ptr<PimStore> store(new PimStore(db));
  // A file that is some other database is left alone rather than taken over.
  std::int64_t found = -1;
  // -1 stands for an id that could not be read; 0 is what SQLite reports for a database that never
  // had one set.
  bool empty = false;
  {
    SqliteStatement id, tables;
    if (store->prepare(id, "PRAGMA application_id") && id.step() == SQLITE_ROW)
      found = id.column_int(0);
    if (store->prepare(tables, "SELECT count(*) FROM sqlite_master") && tables.step() == SQLITE_ROW)
      empty = tables.column_int(0) == 0;
  }
  if (found < 0) return failed("cannot be read");
  // An id of 0 is accepted only without tables. A foreign database with one table and no id gives
  // `found` 0 and `empty` false, and is refused.
  if (found != kApplicationId && !(found == 0 && empty)) {
    error =
        "the personal information store " + name + " is not a handset store; it is left as it is";
    return nullptr;
  }
  // Read-only (a full disk): nothing is set up; a store never written reads as empty, and every
  // write fails.
  if (read_only) {
    // Only a file without tables gets here with id 0. The SELECTs of the other methods could not
    // be prepared on it, and the schema cannot be created read-only.
    if (found == 0) {
      error = "the personal information store " + name + " was never set up";
      return nullptr;
    }
    store->refuses_writes_ = true;
    return store;
  }
  const std::string set_id = "PRAGMA application_id = " + std::to_string(kApplicationId);
  if (!store->exec("PRAGMA journal_mode = WAL") || !store->exec("PRAGMA synchronous = NORMAL") ||
      !store->exec(set_id.c_str()) || !store->exec(kSchema)) {
    // `rc` still holds the success of the open; `failed` needs the code of the statement that just
    // failed.
    rc = sqlite3_extended_errcode(db);
    return failed("cannot be set up");
  }
  // An empty store standing in for one that cannot be written refuses every write, so that
  // nothing seems kept that would be gone at the next start.
  if (access == registry::Access::ReadOnly) {
    // Comes after the schema, because creating the tables is itself a write that `query_only`
    // would refuse.
    if (!store->exec("PRAGMA query_only = 1")) return failed("cannot be set up");
    store->refuses_writes_ = true;
  }
  return store;
}

PimStore::~PimStore() { sqlite3_close(db_); }

// Runs every statement in `sql`, which `kSchema` depends on. Nothing can be bound here, so values
// from callers go through `prepare` instead.
bool PimStore::exec(const char* sql) {
  return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

bool PimStore::prepare(SqliteStatement& statement, const char* sql) {
  return statement.prepare(db_, sql) == SQLITE_OK;
}

// Folds the name the same way `create_database` does for the `folded` column, so the two must stay
// in step.
CEOID PimStore::find_database(std::u16string_view name) {
  SqliteStatement find;
  if (!prepare(find, "SELECT oid FROM objects WHERE kind = 1 AND folded = ?")) return 0;
  find.bind_blob(1, bytes_of(kernel::fold_case(name)));
  return find.step() == SQLITE_ROW ? static_cast<CEOID>(find.column_int(0)) : 0;
}

bool PimStore::database_exists(CEOID database) {
  SqliteStatement find;
  if (!prepare(find, "SELECT 1 FROM objects WHERE kind = 1 AND oid = ?")) return false;
  find.bind_int(1, database);
  return find.step() == SQLITE_ROW;
}

// The lookup also answers 0 when it fails; the unique index on `folded` then still makes the
// insert of a duplicate fail.
CEOID PimStore::create_database(std::u16string_view name, DWORD type) {
  if (name.empty() || find_database(name) != 0) return 0;
  SqliteStatement insert;
  if (!prepare(insert, "INSERT INTO objects(kind, name, folded, type) VALUES(1, ?, ?, ?)"))
    return 0;
  insert.bind_blob(1, bytes_of(name));
  insert.bind_blob(2, bytes_of(kernel::fold_case(name)));
  insert.bind_int(3, type);
  if (insert.step() != SQLITE_DONE) return 0;
  return static_cast<CEOID>(sqlite3_last_insert_rowid(db_));
}

// All properties are written or none: each failure after BEGIN goes through `rollback`, which also
// gives the 0 to return. Entries apply in order, so a later one for the same property wins.
CEOID PimStore::write_record(CEOID database, CEOID record, const std::vector<Write>& properties) {
  if (!database_exists(database)) return 0;
  if (!exec("BEGIN")) return 0;
  auto rollback = [&] {
    exec("ROLLBACK");
    return CEOID{0};
  };
  if (record == 0) {
    SqliteStatement insert;
    if (!prepare(insert, "INSERT INTO objects(kind, db) VALUES(2, ?)")) return rollback();
    insert.bind_int(1, database);
    if (insert.step() != SQLITE_DONE) return rollback();
    record = static_cast<CEOID>(sqlite3_last_insert_rowid(db_));
  } else {
    // Matching both columns keeps a record of one database from being changed through the id of
    // another.
    SqliteStatement find;
    if (!prepare(find, "SELECT 1 FROM objects WHERE kind = 2 AND oid = ? AND db = ?"))
      return rollback();
    find.bind_int(1, record);
    find.bind_int(2, database);
    if (find.step() != SQLITE_ROW) return rollback();
  }
  SqliteStatement remove, upsert;
  // A new property gets the highest position plus one: after 1, 2, 3 it gets 4, and the first one
  // gets 0 + 1 = 1. The conflict branch leaves `ord` alone, so rewriting property 2 keeps its
  // place, while removing it and adding it again moves it to the end.
  if (!prepare(remove, "DELETE FROM props WHERE record = ? AND id = ?") ||
      !prepare(upsert,
               "INSERT INTO props(record, id, ord, num, data) VALUES(?1, ?2, "
               "(SELECT coalesce(max(ord), 0) + 1 FROM props WHERE record = ?1), ?3, ?4) "
               "ON CONFLICT(record, id) DO UPDATE SET num = ?3, data = ?4"))
    return rollback();
  for (const Write& write : properties) {
    const PropertyValue& value = write.value;
    if (write.remove) {
      // Removing a property the record lacks also ends in SQLITE_DONE, so it counts as success.
      remove.reset();
      remove.bind_int(1, record);
      remove.bind_int(2, value.id);
      if (remove.step() != SQLITE_DONE) return rollback();
      continue;
    }
    upsert.reset();
    upsert.bind_int(1, record);
    upsert.bind_int(2, value.id);
    upsert.bind_int(3, value.number);
    if (is_text(value.id)) {
      upsert.bind_blob(4, bytes_of(value.text));
    } else if (is_blob(value.id)) {
      upsert.bind_blob(4, value.blob);
    } else if (is_real(value.id)) {
      // The double is kept as its raw bytes in the machine's own order, which `read_record` copies
      // back unchanged.
      const auto* bytes = reinterpret_cast<const std::uint8_t*>(&value.real);
      upsert.bind_blob(4, std::vector<std::uint8_t>(bytes, bytes + sizeof value.real));
    } else {
      // Replaces whatever an earlier pass bound to parameter 4.
      upsert.bind_blob(4, {});
    }
    if (upsert.step() != SQLITE_DONE) return rollback();
  }
  // A failed COMMIT can leave the transaction open, and the next BEGIN would then fail, hence the
  // rollback.
  if (!exec("COMMIT")) return rollback();
  return record;
}

// Looks for the record first, so that one without properties gives an empty list rather than null.
std::optional<std::vector<PropertyValue>> PimStore::read_record(CEOID database, CEOID record) {
  SqliteStatement find;
  if (!prepare(find, "SELECT 1 FROM objects WHERE kind = 2 AND oid = ? AND db = ?"))
    return std::nullopt;
  find.bind_int(1, record);
  find.bind_int(2, database);
  if (find.step() != SQLITE_ROW) return std::nullopt;
  SqliteStatement props;
  if (!prepare(props, "SELECT id, num, data FROM props WHERE record = ? ORDER BY ord"))
    return std::nullopt;
  props.bind_int(1, record);
  std::vector<PropertyValue> out;
  while (props.step() == SQLITE_ROW) {
    PropertyValue value;
    value.id = static_cast<CEPROPID>(props.column_int(0));
    value.number = props.column_int(1);
    const auto data = props.column_blob(2);
    if (is_text(value.id)) {
      value.text = text_of(data);
    } else if (is_blob(value.id)) {
      value.blob = data;
    } else if (is_real(value.id) && data.size() == 8) {
      std::copy(data.begin(), data.end(), reinterpret_cast<std::uint8_t*>(&value.real));
    }
    out.push_back(std::move(value));
  }
  return out;
}

// Nothing links the tables in the schema, so the properties have to be deleted here as well.
bool PimStore::delete_record(CEOID database, CEOID record) {
  if (!exec("BEGIN")) return false;
  SqliteStatement remove, props;
  bool ok = prepare(remove, "DELETE FROM objects WHERE kind = 2 AND oid = ? AND db = ?") &&
            prepare(props, "DELETE FROM props WHERE record = ?");
  if (ok) {
    remove.bind_int(1, record);
    remove.bind_int(2, database);
    // A DELETE that matches no row still ends in SQLITE_DONE; the change count tells a missing
    // record apart. It must be read before the next statement changes it.
    ok = remove.step() == SQLITE_DONE && sqlite3_changes(db_) == 1;
  }
  if (ok) {
    props.bind_int(1, record);
    ok = props.step() == SQLITE_DONE;
  }
  if (!ok || !exec("COMMIT")) {
    exec("ROLLBACK");
    return false;
  }
  return true;
}

std::vector<CEOID> PimStore::records(CEOID database, CEPROPID sort_property) {
  struct Row {
    CEOID oid;
    bool has;
    std::int64_t number;
    std::u16string text;
  };
  SqliteStatement query;
  // The property id is tested in the join, not in WHERE, so records without the property stay in
  // the result. Their `num` is NULL and reads as 0, so the IS NOT NULL column is what separates
  // them from a real 0.
  if (!prepare(query,
               "SELECT o.oid, p.record IS NOT NULL, p.num, p.data FROM objects o LEFT JOIN props p "
               "ON p.record = o.oid AND p.id = ? WHERE o.kind = 2 AND o.db = ? ORDER BY o.oid"))
    return {};
  query.bind_int(1, sort_property);
  query.bind_int(2, database);
  std::vector<Row> rows;
  while (query.step() == SQLITE_ROW) {
    Row row{
        static_cast<CEOID>(query.column_int(0)), query.column_int(1) != 0, query.column_int(2), {}};
    if (is_text(sort_property)) row.text = kernel::fold_case(text_of(query.column_blob(3)));
    rows.push_back(std::move(row));
  }
  // Sorted here because SQLite would compare text blobs byte by byte and put U+0100 (00 01) before
  // U+0061 (61 00).
  if (sort_property != 0) {
    // Stability keeps creation order among equals: numbers 5, none, 2, 5 for records 3, 4, 7, 9
    // come out as 7, 3, 9, 4.
    std::stable_sort(rows.begin(), rows.end(), [&](const Row& a, const Row& b) {
      if (a.has != b.has) return a.has;
      if (!a.has) return false;
      return is_text(sort_property) ? a.text < b.text : a.number < b.number;
    });
  }
  std::vector<CEOID> out;
  for (const Row& row : rows) out.push_back(row.oid);
  return out;
}

// Ignores `message.id` and returns the id SQLite assigns, which starts at 1, so 0 can mean
// failure.
std::int64_t PimStore::add_message(const TextMessage& message) {
  SqliteStatement insert;
  if (!prepare(insert, "INSERT INTO messages(sender, body, received, unread) VALUES(?, ?, ?, ?)"))
    return 0;
  insert.bind_blob(1, bytes_of(message.sender));
  insert.bind_blob(2, bytes_of(message.body));
  insert.bind_int(3, static_cast<std::int64_t>(message.received));
  insert.bind_int(4, message.unread ? 1 : 0);
  if (insert.step() != SQLITE_DONE) return 0;
  return sqlite3_last_insert_rowid(db_);
}

std::vector<TextMessage> PimStore::messages() {
  SqliteStatement query;
  if (!prepare(query, "SELECT id, sender, body, received, unread FROM messages ORDER BY id"))
    return {};
  std::vector<TextMessage> out;
  while (query.step() == SQLITE_ROW) {
    out.push_back({query.column_int(0), text_of(query.column_blob(1)),
                   text_of(query.column_blob(2)), static_cast<std::uint64_t>(query.column_int(3)),
                   query.column_int(4) != 0});
  }
  return out;
}

// False for an unknown id. A message already read still counts as a changed row, so marking it
// twice succeeds.
bool PimStore::mark_read(std::int64_t id) {
  SqliteStatement update;
  if (!prepare(update, "UPDATE messages SET unread = 0 WHERE id = ?")) return false;
  update.bind_int(1, id);
  return update.step() == SQLITE_DONE && sqlite3_changes(db_) == 1;
}

}  // namespace ppc::pim
