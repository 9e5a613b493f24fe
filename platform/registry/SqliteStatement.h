// A prepared SQLite statement that finalises itself. Values are always bound, never spliced
// into SQL text; an empty blob is bound as a zero-length blob rather than NULL.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace ppc::registry {

class SqliteStatement {
 public:
  SqliteStatement() = default;
  SqliteStatement(SqliteStatement&& other) noexcept;
  SqliteStatement& operator=(SqliteStatement&& other) noexcept;
  SqliteStatement(const SqliteStatement&) = delete;
  SqliteStatement& operator=(const SqliteStatement&) = delete;
  ~SqliteStatement();

  // Returns the SQLite result code; on success `*this` holds the statement.
  int prepare(sqlite3* db, std::string_view sql);

  // Each use starts with reset(), which also clears the previous bindings.
  void reset();
  void bind_int(int index, std::int64_t value);
  void bind_blob(int index, std::span<const std::uint8_t> bytes);
  void bind_text(int index, std::string_view text);
  // SQLITE_ROW, SQLITE_DONE or an error code.
  int step();

  int column_type(int index) const;
  std::int64_t column_int(int index) const;
  std::vector<std::uint8_t> column_blob(int index) const;
  std::string column_text(int index) const;

 private:
  sqlite3_stmt* statement_ = nullptr;
};

}  // namespace ppc::registry
