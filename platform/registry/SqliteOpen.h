// Opening the device image's SQLite databases (the registry, the personal information store),
// including when the disk that holds them is full.
//
// A database in write-ahead-log mode needs its shared-memory file (NAME-shm) even to be read,
// and SQLite grows that file on the first read; on a full disk that fails as "disk I/O error",
// for readers and writers alike. A read-only opening therefore falls back, when the first try
// fails for lack of space, to keeping the log's index in its own memory (SQLite's
// "readonly_shm", which needs the file to exist, if only empty), and as a last resort, when
// there is no log to read, to reading the database file alone.
#pragma once

#include <sqlite3.h>

#include <filesystem>
#include <string>

#include "registry/OpenOptions.h"

namespace ppc::registry {

// Whether a failed SQLite call failed because the disk (or the user's quota) is full.
bool failed_for_space(sqlite3* db, int rc);

// Whether the disk that holds `folder` has less than `reserve` bytes left for us. A folder whose
// disk cannot be asked is taken as not full.
bool disk_full(const std::filesystem::path& folder, std::uint64_t reserve);

// The "file:" URI of a path, every byte but the unreserved ones and '/' percent-encoded, so
// that no '?', '#' or '%' in a folder name is read as a parameter. `parameters` ("mode=ro")
// follows a '?' when not empty.
std::string sqlite_uri(const std::filesystem::path& path, const std::string& parameters);

// Opens `path` for `access`, creating it when `create` says so (read-write only). For a
// read-only opening the database is read once (its schema) before the connection is handed
// out, and on a full disk the fallbacks above are tried. Returns the SQLite result code; the
// connection is set in `db` whenever SQLite made one, also on failure (for its message), and
// must be closed by the caller.
int open_sqlite(const std::filesystem::path& path, Access access, bool create, sqlite3** db);

}  // namespace ppc::registry
