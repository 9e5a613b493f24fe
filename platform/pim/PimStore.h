// The handset's personal information: the property databases (Contacts among them) and the text
// messages the Inbox received, kept in one SQLite database in the device image (pim.db), so that
// they survive reboots like the registry. Every statement binds its values; nothing a program
// writes ever becomes SQL text.
//
// Object ids: databases and records share one sequence, as on the handset, so an id names one
// object whatever its kind. Database names compare ignoring case.
//
// The store is used under the device's kernel lock (from the API and from the levers), which
// keeps its calls one at a time.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ppc/pim.h"
#include "registry/OpenOptions.h"
#include "registry/SqliteStatement.h"

namespace ppc::pim {

// One property as stored: its id says its type; the value lives in the matching member.
struct PropertyValue {
  CEPROPID id = 0;
  std::int64_t number = 0;         // I2, UI2, I4, UI4, BOOL, FILETIME (as 64 bits)
  double real = 0;                 // R8
  std::u16string text;             // LPWSTR
  std::vector<std::uint8_t> blob;  // BLOB
};

struct TextMessage {
  std::int64_t id = 0;
  std::u16string sender;
  std::u16string body;
  std::uint64_t received = 0;  // UTC FILETIME
  bool unread = true;
};

class PimStore {
 public:
  // Opens or creates the store in `file`; an empty path keeps it in memory (throwaway devices).
  // Null with `error` set when the file cannot be used; it is then left as it is, and
  // `out_of_space` says whether the disk's lack of space was why. Read-only (a device on a full
  // disk) reads the store as it is and fails every write.
  static std::unique_ptr<PimStore> open(const std::filesystem::path& file, std::string& error,
                                        registry::Access access = registry::Access::ReadWrite,
                                        bool* out_of_space = nullptr);
  ~PimStore();
  PimStore(const PimStore&) = delete;
  PimStore& operator=(const PimStore&) = delete;

  // Whether every write fails because the store was opened read-only.
  bool refuses_writes() const { return refuses_writes_; }

  // Databases. 0 when there is none of that name (or the store failed).
  CEOID find_database(std::u16string_view name);
  bool database_exists(CEOID database);
  // The new database's id; 0 when the name is taken or empty, or the write failed.
  CEOID create_database(std::u16string_view name, DWORD type);

  // Records. `write_record` with record 0 creates one; properties flagged CEDB_PROPDELETE are
  // removed, the others replaced or added. Returns the record's id, 0 when the record is not in
  // that database or the write failed.
  struct Write {
    PropertyValue value;
    bool remove = false;
  };
  CEOID write_record(CEOID database, CEOID record, const std::vector<Write>& properties);
  // The record's properties in the order they were first written; null when there is no such
  // record in that database.
  std::optional<std::vector<PropertyValue>> read_record(CEOID database, CEOID record);
  bool delete_record(CEOID database, CEOID record);
  // The database's records ordered by `sort_property` (strings ignoring case, numbers by value,
  // records without the property last), or in the order they were created for 0.
  std::vector<CEOID> records(CEOID database, CEPROPID sort_property);

  // Text messages, oldest first.
  std::int64_t add_message(const TextMessage& message);
  std::vector<TextMessage> messages();
  bool mark_read(std::int64_t id);

 private:
  explicit PimStore(sqlite3* db) : db_(db) {}
  bool exec(const char* sql);
  bool prepare(registry::SqliteStatement& statement, const char* sql);

  sqlite3* db_ = nullptr;
  bool refuses_writes_ = false;
};

}  // namespace ppc::pim
