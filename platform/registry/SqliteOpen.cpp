#include "registry/SqliteOpen.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>

namespace ppc::registry {
namespace {

constexpr int kBaseFlags = SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_EXRESCODE | SQLITE_OPEN_URI;

// Reads the schema: the first read is what needs the shared-memory file.
int probe(sqlite3* db) {
  return sqlite3_exec(db, "SELECT count(*) FROM sqlite_schema", nullptr, nullptr, nullptr);
}

int open_uri(const std::string& uri, int flags, sqlite3** db) {
  if (*db != nullptr) sqlite3_close_v2(*db);
  *db = nullptr;
  return sqlite3_open_v2(uri.c_str(), db, kBaseFlags | flags, nullptr);
}

// Makes NAME-shm exist, empty when it did not, with the database's permissions.
void ensure_shared_memory_file(const std::filesystem::path& path) {
  std::filesystem::path shm = path;
  shm += "-shm";
  struct stat status {};
  const mode_t mode = ::stat(path.c_str(), &status) == 0 ? (status.st_mode & 0666) : 0644;
  const int fd = ::open(shm.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
  if (fd >= 0) ::close(fd);
}

bool log_is_empty(const std::filesystem::path& path) {
  std::filesystem::path wal = path;
  wal += "-wal";
  std::error_code ec;
  const auto size = std::filesystem::file_size(wal, ec);
  return ec ? !std::filesystem::exists(wal, ec) : size == 0;
}

}  // namespace

bool failed_for_space(sqlite3* db, int rc) {
  if ((rc & 0xFF) == SQLITE_FULL) return true;
  if (db == nullptr) return false;
  const int extended = sqlite3_extended_errcode(db);
  if ((extended & 0xFF) == SQLITE_FULL) return true;
  // An I/O error carries the system's reason; an older errno is no reason for a newer failure.
  const int primary = (rc & 0xFF) != SQLITE_OK ? rc & 0xFF : extended & 0xFF;
  if (primary != SQLITE_IOERR && primary != SQLITE_CANTOPEN) return false;
  const int system = sqlite3_system_errno(db);
  return system == ENOSPC || system == EDQUOT;
}

bool disk_full(const std::filesystem::path& folder, std::uint64_t reserve) {
  struct statvfs disk {};
  if (::statvfs(folder.c_str(), &disk) != 0) return false;
  const std::uint64_t unit = disk.f_frsize != 0 ? disk.f_frsize : disk.f_bsize;
  return static_cast<std::uint64_t>(disk.f_bavail) * unit < reserve;
}

std::string sqlite_uri(const std::filesystem::path& path, const std::string& parameters) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string uri = "file:";
  for (const unsigned char c : path.string()) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                       c == '-' || c == '.' || c == '_' || c == '~' || c == '/';
    if (plain) {
      uri += static_cast<char>(c);
    } else {
      uri += '%';
      uri += kHex[c >> 4];
      uri += kHex[c & 0xF];
    }
  }
  if (!parameters.empty()) uri += "?" + parameters;
  return uri;
}

int open_sqlite(const std::filesystem::path& path, Access access, bool create, sqlite3** db) {
  *db = nullptr;
  if (access == Access::ReadWrite) {
    return open_uri(sqlite_uri(path, ""), SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0),
                    db);
  }
  int rc = open_uri(sqlite_uri(path, "mode=ro"), SQLITE_OPEN_READONLY, db);
  if (rc == SQLITE_OK) rc = probe(*db);
  if (rc == SQLITE_OK || !failed_for_space(*db, rc)) return rc;

  // No room for the shared memory: keep the log's index in this connection's own memory.
  ensure_shared_memory_file(path);
  rc = open_uri(sqlite_uri(path, "mode=ro&readonly_shm=1"), SQLITE_OPEN_READONLY, db);
  if (rc == SQLITE_OK) rc = probe(*db);
  if (rc == SQLITE_OK || !log_is_empty(path)) return rc;

  // Not even an empty file could be made; without a log the database file holds everything.
  rc = open_uri(sqlite_uri(path, "mode=ro&immutable=1"), SQLITE_OPEN_READONLY, db);
  if (rc == SQLITE_OK) rc = probe(*db);
  return rc;
}

}  // namespace ppc::registry
