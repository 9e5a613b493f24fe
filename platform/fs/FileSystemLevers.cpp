// The FileSystem levers: whole-file writes, reads and removals for the handset program,
// scenario scripts and tests, which prepare and inspect a device's files from outside.

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "fs/FileSystem.h"
#include "fs/FileSystemLevers.h"
#include "fs/HostError.h"
#include "kernel/Device.h"

namespace ppc::fs {

// Stops before touching the host when refusal_ is set. Otherwise it creates the missing parent
// folders, locates the target and has write_whole replace or create it. Folders made on the way
// stay even if a later step fails.
DWORD FileSystem::put_file(std::u16string_view path, std::string_view bytes) {
  if (refusal_ != ERROR_SUCCESS) return refusal_;
  Result<DevicePath> parsed = DevicePath::parse(path);
  if (!parsed) return parsed.error();
  if (parsed->is_root() || parsed->trailing_separator()) return ERROR_ACCESS_DENIED;
  // A single name such as `\a.txt` sits in the root, so no parent is needed; `\a\b.txt` has two
  // names and needs `\a` first.
  if (parsed->names().size() > 1) {
    DWORD error = create_directories(parsed->parent().to_string());
    if (error != ERROR_SUCCESS) return error;
  }
  Result<Location> target = locate(*parsed, Leaf::MayBeNew);
  if (!target) return target.error();
  if (target->exists && S_ISDIR(target->status.st_mode)) return ERROR_ACCESS_DENIED;
  Result<FileKey> written = write_whole(*target, nullptr, -1, bytes, IfExists::Replace);
  return written ? ERROR_SUCCESS : written.error();
}

DWORD FileSystem::write_text(std::u16string_view path, std::string_view utf8) {
  return put_file(path, utf8);
}

// Gathers the bytes in a local string and hands it over only once the end is reached, so a failed
// read leaves the caller's string as it was.
DWORD FileSystem::read_text(std::u16string_view path, std::string& utf8) const {
  Result<Location> location = locate(path, Leaf::MustExist);
  if (!location) return location.error();
  if (location->root || S_ISDIR(location->status.st_mode)) return ERROR_ACCESS_DENIED;
  UniqueFd fd(::openat(location->parent.get(), location->host_name.c_str(),
                       O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
  if (!fd.valid()) return error_from_errno(errno);
  std::string contents;
  char buffer[16 * 1024];
  for (;;) {
    ssize_t got = ::read(fd.get(), buffer, sizeof buffer);
    if (got < 0) {
      if (errno == EINTR) continue;
      return ERROR_READ_FAULT;
    }
    if (got == 0) break;
    contents.append(buffer, static_cast<std::size_t>(got));
  }
  utf8 = std::move(contents);
  return ERROR_SUCCESS;
}

// A file is unlinked here through the share table; a folder goes to remove_tree, which looks for
// open files entry by entry.
DWORD FileSystem::remove(std::u16string_view path) {
  if (refusal_ != ERROR_SUCCESS) return refusal_;
  Result<Location> location = locate(path, Leaf::MustExist);
  if (!location) return location.error();
  if (location->root) return ERROR_ACCESS_DENIED;
  if (S_ISDIR(location->status.st_mode)) {
    return remove_tree(location->parent.get(), location->host_name);
  }
  // The unlink runs under the share table's lock, so no lease on this file can be granted between
  // the check and the deletion.
  DWORD error = shares_->change_if_closed(key_of(location->status), [&] {
    return ::unlinkat(location->parent.get(), location->host_name.c_str(), 0) == 0
               ? ERROR_SUCCESS
               : error_from_errno(errno);
  });
  // Only after success: a file that stays, say because it is open, keeps its recorded attributes.
  if (error == ERROR_SUCCESS) attributes_->forget(key_of(location->status));
  return error;
}

// Empties the folder depth first, then removes it by name from folder_fd. The first error ends the
// walk: entries already deleted stay deleted, and the folder remains with the rest.
DWORD FileSystem::remove_tree(int folder_fd, const std::string& name) {
  UniqueFd fd(::openat(folder_fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (!fd.valid()) return error_from_errno(errno);
  // Read while the folder still exists, because its key is needed for forget after the removal.
  struct stat folder_status {};
  if (::fstat(fd.get(), &folder_status) != 0) return error_from_errno(errno);
  int descriptor = fd.get();
  DIR* dir = ::fdopendir(descriptor);
  if (dir == nullptr) return error_from_errno(errno);
  // From here the stream owns the descriptor and closedir closes it; without the release it would
  // be closed twice.
  fd.release();

  DWORD error = ERROR_SUCCESS;
  while (dirent* entry = ::readdir(dir)) {
    std::string child = entry->d_name;
    if (child == "." || child == "..") continue;
    struct stat status {};
    if (::fstatat(descriptor, child.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) continue;
    // A link is removed as a link: what it points to is never touched.
    if (S_ISDIR(status.st_mode)) {
      error = remove_tree(descriptor, child);
    } else if (shares_->is_open(key_of(status))) {
      error = ERROR_SHARING_VIOLATION;
    } else if (::unlinkat(descriptor, child.c_str(), 0) != 0) {
      error = error_from_errno(errno);
    } else {
      attributes_->forget(key_of(status));
    }
    if (error != ERROR_SUCCESS) break;
  }
  ::closedir(dir);
  if (error != ERROR_SUCCESS) return error;
  // The host refuses this while the folder still has entries, for example one passed over above
  // because its status could not be read.
  if (::unlinkat(folder_fd, name.c_str(), AT_REMOVEDIR) != 0) return error_from_errno(errno);
  attributes_->forget(key_of(folder_status));
  return ERROR_SUCCESS;
}

}  // namespace ppc::fs

namespace ppc::fs {

DWORD put_file(kernel::Device& device, std::u16string_view path, std::string_view bytes) {
  return device.files().put_file(path, bytes);
}

DWORD read_file(kernel::Device& device, std::u16string_view path, std::string& bytes) {
  return device.files().read_text(path, bytes);
}

DWORD remove(kernel::Device& device, std::u16string_view path) {
  return device.files().remove(path);
}

bool exists(kernel::Device& device, std::u16string_view path) {
  return device.files().exists(path);
}

}  // namespace ppc::fs
