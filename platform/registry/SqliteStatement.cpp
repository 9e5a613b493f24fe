/*
 * Owns one sqlite3_stmt at a time and passes binding, stepping and column reads straight to
 * SQLite. A default or moved-from object holds null, which sqlite3_finalize accepts, so
 * destruction and assignment need no test for it. Bound bytes and text are copied by SQLite, so
 * callers may pass temporaries.
 */
#include "registry/SqliteStatement.h"

#include <utility>

namespace ppc::registry {

SqliteStatement::SqliteStatement(SqliteStatement&& other) noexcept
    : statement_(std::exchange(other.statement_, nullptr)) {}

SqliteStatement& SqliteStatement::operator=(SqliteStatement&& other) noexcept {
  if (this != &other) {
    // The old statement is finalised before the new one takes its place; without the self-test, a
    // move onto itself would finalise the statement it keeps.
    sqlite3_finalize(statement_);
    statement_ = std::exchange(other.statement_, nullptr);
  }
  return *this;
}

SqliteStatement::~SqliteStatement() { sqlite3_finalize(statement_); }

int SqliteStatement::prepare(sqlite3* db, std::string_view sql) {
  sqlite3_finalize(statement_);
  statement_ = nullptr;
  // The length goes along because a string_view need not end in a NUL.
  return sqlite3_prepare_v3(db, sql.data(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT,
                            &statement_, nullptr);
}

void SqliteStatement::reset() {
  sqlite3_reset(statement_);
  sqlite3_clear_bindings(statement_);
}

void SqliteStatement::bind_int(int index, std::int64_t value) {
  sqlite3_bind_int64(statement_, index, value);
}

void SqliteStatement::bind_blob(int index, std::span<const std::uint8_t> bytes) {
  if (bytes.empty()) {
    // An empty span may have a null pointer, which SQLite would bind as NULL and a NOT NULL column
    // would refuse.
    sqlite3_bind_zeroblob(statement_, index, 0);
  } else {
    sqlite3_bind_blob64(statement_, index, bytes.data(), bytes.size(), SQLITE_TRANSIENT);
  }
}

void SqliteStatement::bind_text(int index, std::string_view text) {
  sqlite3_bind_text64(statement_, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
}

int SqliteStatement::step() { return sqlite3_step(statement_); }

int SqliteStatement::column_type(int index) const { return sqlite3_column_type(statement_, index); }

std::int64_t SqliteStatement::column_int(int index) const {
  return sqlite3_column_int64(statement_, index);
}

std::vector<std::uint8_t> SqliteStatement::column_blob(int index) const {
  // SQLite gives a null pointer for a zero-length blob as well as for NULL, so both come back as
  // an empty vector.
  const auto* bytes = static_cast<const std::uint8_t*>(sqlite3_column_blob(statement_, index));
  const int size = sqlite3_column_bytes(statement_, index);
  if (bytes == nullptr || size <= 0) return {};
  return std::vector<std::uint8_t>(bytes, bytes + size);
}

std::string SqliteStatement::column_text(int index) const {
  const auto* text = sqlite3_column_text(statement_, index);
  if (text == nullptr) return {};
  return std::string(reinterpret_cast<const char*>(text),
                     static_cast<std::size_t>(sqlite3_column_bytes(statement_, index)));
}

}  // namespace ppc::registry
