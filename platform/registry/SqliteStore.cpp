/*
 * Keeps a registry tree in an SQLite file: the rows are read into a Hive once, at opening, and
 * later calls only write changes. open() goes through connection, checks, load, write
 * configuration and statement preparation in that order, and the first failing step ends it with a
 * Status while the destructor closes the connection. write() replays a batch of changes inside one
 * transaction with the statements prepared at opening, and flush() checkpoints the log. The access
 * mode decides what is skipped: a read-only store is neither created nor configured, and it
 * refuses any batch that is not empty.
 */
#include "registry/SqliteStore.h"

#include <algorithm>
#include <utility>

#include "kernel/Utf.h"
#include "registry/SqliteOpen.h"

namespace ppc::registry {
namespace {

// INTEGER PRIMARY KEY makes id the rowid, so updates and deletes by id need no index of their own,
// while vals_by_key serves the delete by key. Nothing in the schema ties vals to keys, so
// write_change() has to delete from both. Column names and their order are compared in
// check_schema() and must be changed there too.
constexpr const char* kCreateSchema = R"sql(
CREATE TABLE keys(
  id INTEGER PRIMARY KEY,
  parent INTEGER NOT NULL,
  name BLOB NOT NULL,
  ord INTEGER NOT NULL
) STRICT;
CREATE TABLE vals(
  id INTEGER PRIMARY KEY,
  key INTEGER NOT NULL,
  name BLOB NOT NULL,
  type INTEGER NOT NULL,
  data BLOB NOT NULL,
  ord INTEGER NOT NULL
) STRICT;
CREATE INDEX vals_by_key ON vals(key, name);
)sql";

// How long a statement waits for another connection's lock before it fails as busy: five seconds.
constexpr int kBusyTimeoutMs = 5000;

LONG error_for_write(int rc) {
  // The low byte is the primary result code; extended codes add detail above it.
  // SQLITE_READONLY_DBMOVED, 1032, gives 1032 & 0xFF = 8, which is SQLITE_READONLY. A busy
  // database falls to the default.
  switch (rc & 0xFF) {
    case SQLITE_FULL: return ERROR_DISK_FULL;
    case SQLITE_READONLY: return ERROR_WRITE_PROTECT;
    case SQLITE_NOMEM: return ERROR_OUTOFMEMORY;
    default: return ERROR_CANTWRITE;
  }
}

// Runs a statement that returns one row and gives its first column as text.
bool query_text(sqlite3* db, const char* sql, std::string& out, int& rc) {
  SqliteStatement statement;
  rc = statement.prepare(db, sql);
  if (rc != SQLITE_OK) return false;
  rc = statement.step();
  // A statement that ends without a row also counts as failure, with rc then SQLITE_DONE and not
  // an error code.
  if (rc != SQLITE_ROW) return false;
  out = statement.column_text(0);
  return true;
}

// Like query_text, for an integer. On failure `out` is left untouched, so the caller's initial
// value stands.
bool query_int(sqlite3* db, const char* sql, std::int64_t& out, int& rc) {
  SqliteStatement statement;
  rc = statement.prepare(db, sql);
  if (rc != SQLITE_OK) return false;
  rc = statement.step();
  if (rc != SQLITE_ROW) return false;
  out = statement.column_int(0);
  return true;
}

}  // namespace

// Takes over the connection, which may be null when SQLite could not make one.
SqliteStore::SqliteStore(std::filesystem::path path, sqlite3* db, const OpenOptions& options)
    : path_(std::move(path)), db_(db), access_(options.access), refusal_(options.refusal) {}

SqliteStore::~SqliteStore() {
  // Statements first: the connection closes cleanly only when none is left.
  begin_ = {};
  commit_ = {};
  rollback_ = {};
  insert_key_ = {};
  insert_value_ = {};
  update_value_ = {};
  delete_value_ = {};
  delete_values_of_key_ = {};
  delete_key_ = {};
  // A null connection is accepted here and does nothing.
  sqlite3_close_v2(db_);
}

Result<SqliteStore::Opened> SqliteStore::open(const std::filesystem::path& path,
                                              const OpenOptions& options) {
  const std::string shown = path.string();
  std::error_code ec;
  const auto status = std::filesystem::status(path, ec);
  const bool exists = std::filesystem::exists(status);
  // A missing file may come with an error code set as well, so an error counts as a failure only
  // when the type says something other than "not found".
  if (ec && status.type() != std::filesystem::file_type::not_found) {
    return Status{ERROR_CANTOPEN, "cannot open registry database " + shown + ": " + ec.message()};
  }
  if (exists && !std::filesystem::is_regular_file(status)) {
    return Status{ERROR_CANTOPEN, "cannot open registry database " + shown + ": not a file"};
  }
  if (!exists && options.access == Access::ReadOnly) {
    return Status{ERROR_FILE_NOT_FOUND,
                  "cannot open registry database " + shown + ": the file does not exist"};
  }

  sqlite3* db = nullptr;
  const int rc = open_sqlite(path, options.access, !exists, &db);
  // The store takes the connection before rc is looked at, so every return below closes it,
  // including the one for a failed opening.
  std::unique_ptr<SqliteStore> store(new SqliteStore(path, db, options));
  if (rc != SQLITE_OK) {
    return store->space_or(
        {ERROR_CANTOPEN, "cannot open registry database " + shown + ": " +
                             (db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(rc))});
  }
  // Set before the first query, so that the checks and the load also wait for another connection's
  // lock.
  sqlite3_busy_timeout(db, kBusyTimeoutMs);
  // Check and read the file before configuring the connection for writing, so a file that is
  // refused is left exactly as it was.
  if (Status checked = store->check_or_create(); !checked.ok()) return store->space_or(checked);
  // The load relies on the tables that check_or_create() has just confirmed or made; a new
  // database simply yields no rows.
  auto hive = store->load();
  if (!hive.ok()) return store->space_or(hive.status());
  if (Status configured = store->configure(options); !configured.ok()) {
    return store->space_or(configured);
  }
  if (Status prepared = store->prepare_statements(); !prepared.ok()) {
    return store->space_or(prepared);
  }
  return Opened{std::move(store), std::move(hive).value()};
}

Status SqliteStore::space_or(Status failure) const {
  // The failed call's result code is no longer at hand, so SQLITE_OK is passed and the answer has
  // to come from the connection. A failure already reported as a full disk keeps its own message.
  if (failure.code() == ERROR_DISK_FULL || !failed_for_space(db_, SQLITE_OK)) return failure;
  // SQLite's own words for it would be "disk I/O error".
  return {ERROR_DISK_FULL,
          "cannot open registry database " + path_.string() + ": the disk is full"};
}

// `what` continues the sentence after the path, so callers begin it with a verb, as in "is empty".
Status SqliteStore::open_failure(const std::string& what) const {
  return {ERROR_BADDB, "registry database " + path_.string() + " " + what};
}

Status SqliteStore::check_or_create() {
  // Integrity first: nothing else is read from, let alone written to, a damaged file.
  std::string verdict;
  int rc = SQLITE_OK;
  if (!query_text(db_, "PRAGMA quick_check", verdict, rc)) {
    return open_failure(std::string("cannot be read (") + sqlite3_errmsg(db_) +
                        "); the file was left as it is");
  }
  // quick_check answers a sound file with the single row "ok"; otherwise its rows describe the
  // damage, and the first of them goes into the message.
  if (verdict != "ok") {
    return open_failure("is damaged (" + verdict + "); the file was left as it is");
  }

  std::int64_t tables = 0;
  std::int64_t application_id = 0;
  std::int64_t version = 0;
  if (!query_int(db_, "SELECT count(*) FROM sqlite_schema", tables, rc) ||
      !query_int(db_, "PRAGMA application_id", application_id, rc) ||
      !query_int(db_, "PRAGMA user_version", version, rc)) {
    return open_failure(std::string("cannot be read (") + sqlite3_errmsg(db_) + ")");
  }
  // All three must be zero for the file to count as new, as they are for one just created or of
  // zero length. A file with three tables but application id 0 is not blank, so it goes to
  // check_schema() and is refused there as another program's.
  const bool blank = tables == 0 && application_id == 0 && version == 0;
  // Whose file this is is settled before anything is written: even switching the journal
  // mode would change another program's database.
  if (blank && access_ == Access::ReadOnly) return open_failure("is empty");
  if (!blank) {
    if (Status schema = check_schema(); !schema.ok()) return schema;
  }

  // A blank file reaches this point only on a read-write opening, so creating the tables is
  // allowed.
  return blank ? create_schema() : Status{};
}

Status SqliteStore::configure(const OpenOptions& options) {
  if (access_ == Access::ReadOnly) return {};
  int rc = SQLITE_OK;
  std::string mode;
  if (!query_text(db_, "PRAGMA journal_mode=WAL", mode, rc) || mode != "wal") {
    return open_failure(std::string("cannot use a write-ahead log (") + sqlite3_errmsg(db_) + ")");
  }
  // The journal mode is stored in the file, but synchronous and the page limit below belong to the
  // connection and must be set at each opening.
  if (sqlite3_exec(db_, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr) != SQLITE_OK) {
    return open_failure(std::string("cannot be configured (") + sqlite3_errmsg(db_) + ")");
  }
  if (options.quota_bytes > 0) {
    std::int64_t page_size = 0;
    if (!query_int(db_, "PRAGMA page_size", page_size, rc) || page_size <= 0) {
      return open_failure(std::string("cannot be configured (") + sqlite3_errmsg(db_) + ")");
    }
    // The quota is rounded down to whole pages, with one page as the least: 10,000,000 bytes at
    // 4096 a page gives 2441 pages, and 1000 bytes gives 0, raised to 1. A write that needs more
    // pages fails with SQLITE_FULL, which error_for_write() reports as ERROR_DISK_FULL.
    const std::uint64_t pages =
        std::max<std::uint64_t>(1, options.quota_bytes / static_cast<std::uint64_t>(page_size));
    // A page count is a number we computed, not outside text, so it may be part of the SQL.
    const std::string pragma = "PRAGMA max_page_count=" + std::to_string(pages);
    std::int64_t applied = 0;
    if (!query_int(db_, pragma.c_str(), applied, rc)) {
      return open_failure(std::string("cannot be configured (") + sqlite3_errmsg(db_) + ")");
    }
  }
  return {};
}

Status SqliteStore::create_schema() {
  // Tables, application id and version are committed together. If creation is interrupted, the
  // file still counts as blank and the next read-write opening creates it anew.
  const std::string sql = std::string("BEGIN IMMEDIATE;") + kCreateSchema +
                          "PRAGMA application_id=" + std::to_string(kApplicationId) + ";" +
                          "PRAGMA user_version=" + std::to_string(kSchemaVersion) + ";COMMIT;";
  char* error = nullptr;
  if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
    // The text is copied before sqlite3_free releases SQLite's buffer.
    std::string message = error != nullptr ? error : sqlite3_errmsg(db_);
    sqlite3_free(error);
    // sqlite3_exec stops at the first error, so COMMIT may not have run. Autocommit is 0 while the
    // transaction is still open; SQLite ends it by itself after some errors, and then there is
    // nothing to roll back.
    if (sqlite3_get_autocommit(db_) == 0) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    return {ERROR_CANTWRITE, "cannot create registry database " + path_.string() + ": " + message};
  }
  return {};
}

Status SqliteStore::check_schema() {
  std::int64_t application_id = 0;
  std::int64_t version = 0;
  int rc = SQLITE_OK;
  // The results need no test: a failed query leaves 0, which matches neither the expected
  // application id nor the expected version, so the file is refused.
  query_int(db_, "PRAGMA application_id", application_id, rc);
  query_int(db_, "PRAGMA user_version", version, rc);
  // The owner is settled first, because a version number means something only in a registry
  // database. After that, version 2 is reported as newer than 1, and 0 as unknown.
  if (application_id != kApplicationId) {
    return open_failure("is not a registry database (it belongs to another program)");
  }
  if (version > kSchemaVersion) {
    return open_failure("was written by a newer version (schema " + std::to_string(version) + ")");
  }
  if (version != kSchemaVersion) {
    return open_failure("has an unknown schema version " + std::to_string(version));
  }
  const auto expect_columns = [&](const char* table, std::vector<std::string> expected) {
    SqliteStatement statement;
    if (statement.prepare(db_, "SELECT name FROM pragma_table_info(?1) ORDER BY cid") !=
        SQLITE_OK) {
      return false;
    }
    statement.reset();
    statement.bind_text(1, table);
    std::vector<std::string> found;
    while (statement.step() == SQLITE_ROW) found.push_back(statement.column_text(0));
    return found == expected;
  };
  if (!expect_columns("keys", {"id", "parent", "name", "ord"}) ||
      !expect_columns("vals", {"id", "key", "name", "type", "data", "ord"})) {
    return open_failure("has an unexpected table layout");
  }
  return {};
}

Status SqliteStore::prepare_statements() {
  // The parameter numbers here must agree with the bind calls in write_change(). In the UPDATE, ?1
  // is the id although it stands last in the text. The statements are prepared for a read-only
  // store too, where write() returns before using them.
  const std::pair<SqliteStatement*, const char*> statements[] = {
      {&begin_, "BEGIN IMMEDIATE"},
      {&commit_, "COMMIT"},
      {&rollback_, "ROLLBACK"},
      {&insert_key_, "INSERT INTO keys(id, parent, name, ord) VALUES(?1, ?2, ?3, ?4)"},
      {&insert_value_,
       "INSERT INTO vals(id, key, name, type, data, ord) VALUES(?1, ?2, ?3, ?4, ?5, ?6)"},
      {&update_value_, "UPDATE vals SET type = ?2, data = ?3 WHERE id = ?1"},
      {&delete_value_, "DELETE FROM vals WHERE id = ?1"},
      {&delete_values_of_key_, "DELETE FROM vals WHERE key = ?1"},
      {&delete_key_, "DELETE FROM keys WHERE id = ?1"},
  };
  for (const auto& [statement, sql] : statements) {
    if (statement->prepare(db_, sql) != SQLITE_OK) {
      return open_failure(std::string("cannot be used (") + sqlite3_errmsg(db_) + ")");
    }
  }
  return {};
}

Result<Hive> SqliteStore::load() {
  const auto damaged = [&](const std::string& what) {
    return Status{ERROR_BADDB, "registry database " + path_.string() + " is damaged: " + what};
  };
  std::vector<KeyRow> keys;
  {
    SqliteStatement select;
    // Rows are read without an ORDER BY; each carries its `ord` along for Hive::from_rows().
    if (select.prepare(db_, "SELECT id, parent, name, ord FROM keys") != SQLITE_OK) {
      return damaged(sqlite3_errmsg(db_));
    }
    int rc;
    while ((rc = select.step()) == SQLITE_ROW) {
      std::vector<std::uint8_t> name = select.column_blob(2);
      // A UTF-16 unit takes two bytes, so a name of 6 bytes has three units and one of 5 bytes
      // cannot be right.
      if (select.column_type(2) != SQLITE_BLOB || name.size() % 2 != 0) {
        return damaged("key " + std::to_string(select.column_int(0)) + " has a malformed name");
      }
      keys.push_back(KeyRow{KeyId{select.column_int(0)}, KeyId{select.column_int(1)},
                            kernel::from_utf16le(name.data(), name.size()), select.column_int(3)});
    }
    // The loop ends on anything but a row, and only SQLITE_DONE means that all rows were seen.
    // Without this test a read error halfway would pass for a smaller registry.
    if (rc != SQLITE_DONE) return damaged(sqlite3_errmsg(db_));
  }
  std::vector<ValueRow> values;
  {
    SqliteStatement select;
    if (select.prepare(db_, "SELECT id, key, name, type, data, ord FROM vals") != SQLITE_OK) {
      return damaged(sqlite3_errmsg(db_));
    }
    int rc;
    while ((rc = select.step()) == SQLITE_ROW) {
      const std::int64_t id = select.column_int(0);
      std::vector<std::uint8_t> name = select.column_blob(2);
      const std::int64_t type = select.column_int(3);
      if (select.column_type(2) != SQLITE_BLOB || name.size() % 2 != 0) {
        return damaged("value " + std::to_string(id) + " has a malformed name");
      }
      // The column holds 64 bits but a registry type is a DWORD. The range test keeps the cast
      // below lossless: 0x100000000 would otherwise turn into type 0.
      if (type < 0 || type > 0xFFFFFFFFll || select.column_type(4) != SQLITE_BLOB) {
        return damaged("value " + std::to_string(id) + " has a malformed type or data");
      }
      ValueRow row;
      row.id = id;
      row.key = KeyId{select.column_int(1)};
      row.name = kernel::from_utf16le(name.data(), name.size());
      row.type = static_cast<DWORD>(type);
      row.data = select.column_blob(4);
      row.ord = select.column_int(5);
      values.push_back(std::move(row));
    }
    if (rc != SQLITE_DONE) return damaged(sqlite3_errmsg(db_));
  }
  auto hive = Hive::from_rows(std::move(keys), std::move(values));
  // Rows that are well formed one by one but rejected together are reported as damage too, with
  // the reason from_rows() gives.
  if (!hive.ok()) return damaged(hive.message());
  return hive;
}

Status SqliteStore::write_failure(int rc) const {
  // The text is that of the connection's latest error, so this must be called before anything else
  // uses the connection.
  return {error_for_write(rc),
          "cannot write registry database " + path_.string() + ": " + sqlite3_errmsg(db_)};
}

Status SqliteStore::run(SqliteStatement& statement) {
  const int rc = statement.step();
  if (rc != SQLITE_DONE && rc != SQLITE_ROW) {
    // The failure is composed before the reset, while the connection still holds the message of
    // this step.
    Status failure = write_failure(rc);
    statement.reset();
    return failure;
  }
  // Resetting ends the statement's execution, so it holds nothing open when the transaction
  // commits, and drops SQLite's copies of the bound data.
  statement.reset();
  return {};
}

// Must run inside the transaction that write() opens. It neither commits nor rolls back: after a
// failure the rows already changed stay pending until write() undoes them.
Status SqliteStore::write_change(const Change& change) {
  if (const auto* add = std::get_if<AddKey>(&change)) {
    // Stored as UTF-16LE bytes, the form load() expects.
    const std::vector<std::uint8_t> name = kernel::to_utf16le(add->row.name);
    insert_key_.reset();
    insert_key_.bind_int(1, static_cast<std::int64_t>(add->row.id));
    insert_key_.bind_int(2, static_cast<std::int64_t>(add->row.parent));
    insert_key_.bind_blob(3, name);
    insert_key_.bind_int(4, add->row.ord);
    return run(insert_key_);
  }
  if (const auto* put = std::get_if<PutValue>(&change)) {
    const ValueRow& row = put->row;
    // A replacement changes type and data alone; the stored name and `ord` stay, so the value
    // keeps its spelling and its place in the enumeration.
    if (put->replaces) {
      update_value_.reset();
      update_value_.bind_int(1, row.id);
      update_value_.bind_int(2, row.type);
      update_value_.bind_blob(3, row.data);
      if (Status status = run(update_value_); !status.ok()) return status;
      // An UPDATE that matches no row is a success to SQLite. A count of 0 means the file no
      // longer agrees with the caller's tree, and failing here makes write() undo the whole batch.
      if (sqlite3_changes(db_) != 1) {
        return {ERROR_CANTWRITE, "cannot write registry database " + path_.string() +
                                     ": it no longer holds the value being replaced"};
      }
      return {};
    }
    const std::vector<std::uint8_t> name = kernel::to_utf16le(row.name);
    insert_value_.reset();
    insert_value_.bind_int(1, row.id);
    insert_value_.bind_int(2, static_cast<std::int64_t>(row.key));
    insert_value_.bind_blob(3, name);
    insert_value_.bind_int(4, row.type);
    insert_value_.bind_blob(5, row.data);
    insert_value_.bind_int(6, row.ord);
    return run(insert_value_);
  }
  if (const auto* remove = std::get_if<RemoveValue>(&change)) {
    delete_value_.reset();
    delete_value_.bind_int(1, remove->value_id);
    return run(delete_value_);
  }
  // Whatever the branches above did not take must be a RemoveKey; std::get throws for anything
  // else, so a new kind of change needs its own branch before this line.
  const auto& remove_key = std::get<RemoveKey>(change);
  // Nothing cascades, so the list has to name every key to be removed, the top one included. A
  // subtree of ids 7 and 9 runs four deletes, values before key for each.
  for (KeyId id : remove_key.subtree) {
    delete_values_of_key_.reset();
    delete_values_of_key_.bind_int(1, static_cast<std::int64_t>(id));
    if (Status status = run(delete_values_of_key_); !status.ok()) return status;
    delete_key_.reset();
    delete_key_.bind_int(1, static_cast<std::int64_t>(id));
    if (Status status = run(delete_key_); !status.ok()) return status;
  }
  return {};
}

Status SqliteStore::write(const std::vector<Change>& changes) {
  // Tested before the access mode, so an empty batch succeeds on a read-only store as well.
  if (changes.empty()) return {};
  if (access_ == Access::ReadOnly) {
    return {refusal_, "cannot write registry database " + path_.string() +
                          (refusal_ == ERROR_DISK_FULL
                               ? ": the disk is full, so the registry is open read-only"
                               : ": the registry is open read-only")};
  }
  // BEGIN IMMEDIATE takes the write lock at once, so any wait for another writer happens here,
  // before a row is changed. If it fails, there is no transaction to undo.
  begin_.reset();
  if (Status status = run(begin_); !status.ok()) return status;
  Status status;
  for (const Change& change : changes) {
    status = write_change(change);
    if (!status.ok()) break;
  }
  if (status.ok()) {
    commit_.reset();
    status = run(commit_);
  }
  // Covers a failed change and a failed COMMIT alike. Autocommit is nonzero when SQLite has
  // already rolled back by itself, and a second ROLLBACK would be an error. The result of the
  // rollback is dropped, so the caller gets the failure that caused it.
  if (!status.ok() && sqlite3_get_autocommit(db_) == 0) {
    rollback_.reset();
    run(rollback_);
  }
  return status;
}

Status SqliteStore::flush() {
  // A read-only store has committed nothing, so there is nothing to move.
  if (access_ == Access::ReadOnly) return {};
  SqliteStatement checkpoint;
  int rc = checkpoint.prepare(db_, "PRAGMA wal_checkpoint(FULL)");
  if (rc == SQLITE_OK) rc = checkpoint.step();
  if (rc != SQLITE_ROW && rc != SQLITE_DONE) return write_failure(rc);
  return {};
}

}  // namespace ppc::registry
