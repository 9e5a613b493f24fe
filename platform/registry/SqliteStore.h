// The registry's persistence: one SQLite database per device image (registry.db). Opening
// checks the file before trusting it (quick integrity check, our application id and schema) and
// never overwrites or recreates a database it cannot read; a missing file becomes a new empty
// registry. Every write() is one transaction in WAL mode with synchronous=NORMAL: a killed
// process loses no committed change, and a power loss may lose only the last ones, never the
// file's consistency.
//
// Tables: keys(id, parent, name, ord) and vals(id, key, name, type, data, ord). Names are
// UTF-16LE blobs exactly as the caller spelled them; `ord` keeps the enumeration order; the
// root keys are implicit (ids 1 to 4).
#pragma once

#include <sqlite3.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "registry/Change.h"
#include "registry/Hive.h"
#include "registry/OpenOptions.h"
#include "registry/Result.h"
#include "registry/SqliteStatement.h"

namespace ppc::registry {

class SqliteStore {
 public:
  // The "application id" in the database header that marks a registry database.
  static constexpr std::int32_t kApplicationId = 0x50504352;  // "PPCR"
  static constexpr std::int32_t kSchemaVersion = 1;

  struct Opened;
  // Opens, checks and reads the database; the registry's tree comes with the store.
  static Result<Opened> open(const std::filesystem::path& path, const OpenOptions& options);
  ~SqliteStore();
  SqliteStore(const SqliteStore&) = delete;
  SqliteStore& operator=(const SqliteStore&) = delete;

  // Commits the changes in one transaction, or none of them.
  Status write(const std::vector<Change>& changes);
  // Moves committed changes from the write-ahead log into the database file and syncs it, so
  // they survive a power loss too.
  Status flush();

  const std::filesystem::path& path() const { return path_; }

 private:
  SqliteStore(std::filesystem::path path, sqlite3* db, const OpenOptions& options);

  Status check_or_create();
  // Reads the whole registry; a database whose rows do not form a tree is reported, not fixed.
  Result<Hive> load();
  // Write-ahead log, synchronous=NORMAL and the quota, for a writable connection.
  Status configure(const OpenOptions& options);
  Status create_schema();
  Status check_schema();
  Status prepare_statements();
  Status write_change(const Change& change);
  Status run(SqliteStatement& statement);
  // A failed statement as the error a registry call reports.
  Status write_failure(int rc) const;
  Status open_failure(const std::string& what) const;
  // A failed opening step as ERROR_DISK_FULL when the disk's lack of space caused it.
  Status space_or(Status failure) const;

  std::filesystem::path path_;
  sqlite3* db_ = nullptr;
  Access access_;
  LONG refusal_;

  SqliteStatement begin_;
  SqliteStatement commit_;
  SqliteStatement rollback_;
  SqliteStatement insert_key_;
  SqliteStatement insert_value_;
  SqliteStatement update_value_;
  SqliteStatement delete_value_;
  SqliteStatement delete_values_of_key_;
  SqliteStatement delete_key_;
};

struct SqliteStore::Opened {
  std::unique_ptr<SqliteStore> store;
  Hive hive;
};

}  // namespace ppc::registry
