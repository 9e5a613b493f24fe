/*
 * Turns a parsed device path into an open parent folder plus a host name, so that callers act on
 * the entry relative to that descriptor. locate starts from a fresh descriptor of the root and
 * steps through the folders, asking find_entry for the stored spelling of each name. The last name
 * is looked up the same way, but may be absent if the caller allows it. Entries that fail
 * is_visible are treated as missing throughout.
 */
#include "fs/PathResolver.h"

#include <dirent.h>
#include <fcntl.h>

#include <cerrno>
#include <cstring>

#include "fs/HostError.h"
#include "kernel/Text.h"

namespace ppc::fs {

namespace {

constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// A false result can still leave status filled in, with the data of a link or other hidden entry.
bool stat_visible(int folder_fd, const std::string& name, struct stat& status) {
  return ::fstatat(folder_fd, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 &&
         is_visible(status);
}

}  // namespace

bool is_visible(const struct stat& status) {
  return S_ISREG(status.st_mode) || S_ISDIR(status.st_mode);
}

Result<UniqueFd> PathResolver::reopen(int folder_fd) {
  // Opening "." gives an independent read position; a duplicated descriptor would share it, and
  // one listing would disturb another.
  UniqueFd fd(::openat(folder_fd, ".", kFolderFlags));
  if (!fd.valid()) return Failure{error_from_errno(errno)};
  return fd;
}

Result<UniqueFd> PathResolver::open_folder(const Location& location) {
  if (location.root) return reopen(location.parent.get());
  UniqueFd fd(::openat(location.parent.get(), location.host_name.c_str(), kFolderFlags));
  // A missing folder is a path error here, whereas error_from_errno would turn ENOENT into
  // ERROR_FILE_NOT_FOUND.
  if (!fd.valid()) return Failure{errno == ENOENT ? ERROR_PATH_NOT_FOUND : error_from_errno(errno)};
  return fd;
}

std::optional<std::string> PathResolver::find_entry(int folder_fd, std::u16string_view name,
                                                    struct stat& status) {
  std::optional<std::string> wanted = kernel::utf16_to_utf8(name);
  if (!wanted) return std::nullopt;
  if (stat_visible(folder_fd, *wanted, status)) return wanted;

  // No entry with exactly that spelling: scan the folder for one that differs only in case.
  Result<UniqueFd> listing = reopen(folder_fd);
  if (!listing) return std::nullopt;
  DIR* dir = ::fdopendir(listing->get());
  if (dir == nullptr) return std::nullopt;
  // The stream now owns the descriptor, and closedir below closes it.
  listing->release();
  std::optional<std::string> found;
  while (dirent* entry = ::readdir(dir)) {
    std::string_view host_name = entry->d_name;
    if (host_name == "." || host_name == "..") continue;
    std::optional<std::u16string> device_name = kernel::utf8_to_utf16(host_name);
    // Host names that cannot be converted to UTF-16 can never match.
    if (!device_name || !kernel::equal_folded(*device_name, name)) continue;
    std::string candidate(host_name);
    // A hidden entry with a matching name does not end the scan, so a visible one later in the
    // folder is still found.
    if (stat_visible(folder_fd, candidate, status)) {
      found = std::move(candidate);
      break;
    }
  }
  ::closedir(dir);
  return found;
}

Result<Location> PathResolver::locate(const DevicePath& path, Leaf leaf) const {
  Result<UniqueFd> folder = reopen(root_fd_);
  if (!folder) return Failure{folder.error()};
  Location location;
  location.parent = std::move(*folder);
  if (path.is_root()) {
    location.root = true;
    location.exists = true;
    if (::fstat(location.parent.get(), &location.status) != 0) {
      return Failure{error_from_errno(errno)};
    }
    return location;
  }

  const auto& names = path.names();
  // Handles every name but the last. For `\Windows\Sub\a.txt` it opens two folders and leaves
  // relative as `Windows/Sub/`, in the stored spelling, before a.txt is looked up.
  for (std::size_t i = 0; i + 1 < names.size(); ++i) {
    struct stat status {};
    std::optional<std::string> host_name = find_entry(location.parent.get(), names[i], status);
    if (!host_name || !S_ISDIR(status.st_mode)) return Failure{ERROR_PATH_NOT_FOUND};
    UniqueFd next(::openat(location.parent.get(), host_name->c_str(), kFolderFlags));
    // The entry changed between the look-up and the open (a link put in its place fails here).
    if (!next.valid()) return Failure{ERROR_PATH_NOT_FOUND};
    location.parent = std::move(next);
    location.relative += *host_name;
    location.relative += '/';
  }

  std::optional<std::string> host_name =
      find_entry(location.parent.get(), names.back(), location.status);
  if (host_name) {
    location.exists = true;
    location.host_name = std::move(*host_name);
  } else {
    if (leaf == Leaf::MustExist) return Failure{ERROR_FILE_NOT_FOUND};
    std::optional<std::string> written = kernel::utf16_to_utf8(names.back());
    if (!written) return Failure{ERROR_PATH_NOT_FOUND};
    location.host_name = std::move(*written);
    // Clears what find_entry may have left from an entry it rejected.
    location.status = {};
  }
  // A path written as a folder (`\Windows\`) names no file.
  if (location.exists && path.trailing_separator() && !S_ISDIR(location.status.st_mode)) {
    return Failure{ERROR_PATH_NOT_FOUND};
  }
  location.relative += location.host_name;
  return location;
}

}  // namespace ppc::fs
