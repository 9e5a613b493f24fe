// The FileSystem methods that change the tree: folders, deletes, renames, copies and opens.

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

#include "fs/FileSystem.h"
#include "fs/HostError.h"
#include "kernel/Text.h"

namespace ppc::fs {

namespace {

// With these flags the open fails on a link and on anything that is not a folder, so a descent by
// descriptor stays inside the tree.
constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// Tests the same owner write bit from which attributes_of derives read-only for files. A folder is
// never read-only by this test; its bit lives in the attribute store.
bool is_read_only_file(const struct stat& status) {
  return S_ISREG(status.st_mode) && (status.st_mode & S_IWUSR) == 0;
}

// Two descriptors can stand for one folder, so the folders' identities are compared, not the
// numbers. If either status cannot be read, the folders count as different.
bool same_folder(int a, int b) {
  struct stat first {
  }, second{};
  return ::fstat(a, &first) == 0 && ::fstat(b, &second) == 0 && key_of(first) == key_of(second);
}

// Renames without replacing whatever holds the new name, an entry the device cannot see
// (a link) included.
int rename_no_replace(int from_folder, const std::string& from, int to_folder,
                      const std::string& to) {
  if (::renameat2(from_folder, from.c_str(), to_folder, to.c_str(), RENAME_NOREPLACE) == 0) {
    return 0;
  }
  // Only these two errors mean that the flag is not supported. Others, such as EEXIST for a taken
  // name, are real results and go back to the caller in errno.
  if (errno != EINVAL && errno != ENOSYS) return -1;
  // Host file systems without the no-replace rename: check first, then rename.
  struct stat status {};
  if (::fstatat(to_folder, to.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0) {
    errno = EEXIST;
    return -1;
  }
  return ::renameat(from_folder, from.c_str(), to_folder, to.c_str());
}

DWORD write_all(int fd, const char* data, std::size_t size) {
  // A write may take only part of the data: if 60 of 100 bytes are accepted, data moves on by 60
  // and the next pass offers the other 40.
  while (size > 0) {
    ssize_t written = ::write(fd, data, size);
    if (written < 0) {
      if (errno == EINTR) continue;
      return error_from_errno(errno);
    }
    data += written;
    size -= static_cast<std::size_t>(written);
  }
  return ERROR_SUCCESS;
}

DWORD copy_contents(int from, int to) {
  char buffer[64 * 1024];
  for (;;) {
    ssize_t got = ::read(from, buffer, sizeof buffer);
    if (got < 0) {
      if (errno == EINTR) continue;
      return ERROR_READ_FAULT;
    }
    if (got == 0) return ERROR_SUCCESS;
    DWORD error = write_all(to, buffer, static_cast<std::size_t>(got));
    if (error != ERROR_SUCCESS) return error;
  }
}

// The process id separates processes and the atomic counter separates threads, so process 412
// starts with ".~ppc412-0". The prefix must match the one remove_leftover_writes looks for, or
// files left beside their targets would stay.
std::string temporary_name() {
  static std::atomic<unsigned> counter{0};
  return ".~ppc" + std::to_string(::getpid()) + "-" + std::to_string(counter.fetch_add(1));
}

}  // namespace

DWORD FileSystem::create_directory(std::u16string_view path) {
  if (refusal_ != ERROR_SUCCESS) return refusal_;
  Result<Location> location = locate(path, Leaf::MayBeNew);
  if (!location) return location.error();
  if (location->exists) return ERROR_ALREADY_EXISTS;
  if (::mkdirat(location->parent.get(), location->host_name.c_str(), 0777) != 0) {
    return error_from_errno(errno);
  }
  struct stat status {};
  if (::fstatat(location->parent.get(), location->host_name.c_str(), &status,
                AT_SYMLINK_NOFOLLOW) == 0) {
    // The host can give a new folder the identity of a deleted one; without this the folder could
    // show attributes stored for its predecessor.
    attributes_->forget(key_of(status));
  }
  return ERROR_SUCCESS;
}

DWORD FileSystem::create_directories(std::u16string_view path) {
  if (refusal_ != ERROR_SUCCESS) return refusal_;
  Result<DevicePath> parsed = DevicePath::parse(path);
  if (!parsed) return parsed.error();
  // The loop replaces this descriptor at each level, so it starts from a separate one and leaves
  // root_fd_ open.
  Result<UniqueFd> folder = PathResolver::reopen(root_fd_.get());
  if (!folder) return folder.error();
  // Goes down one name at a time, creating what is missing: for `\A\B\C` with only A present, it
  // opens A, then makes and opens B and C. Folders already made remain if a later step fails.
  for (const std::u16string& name : parsed->names()) {
    struct stat status {};
    std::optional<std::string> host_name = PathResolver::find_entry(folder->get(), name, status);
    if (host_name && !S_ISDIR(status.st_mode)) return ERROR_PATH_NOT_FOUND;
    if (!host_name) {
      host_name = kernel::utf16_to_utf8(name);
      if (!host_name) return ERROR_PATH_NOT_FOUND;
      // EEXIST is accepted because another thread may have made the entry since the lookup. The
      // open below then decides whether it really is a folder.
      if (::mkdirat(folder->get(), host_name->c_str(), 0777) != 0 && errno != EEXIST) {
        return error_from_errno(errno);
      }
    }
    UniqueFd next(::openat(folder->get(), host_name->c_str(), kFolderFlags));
    if (!next.valid()) return ERROR_PATH_NOT_FOUND;
    *folder = std::move(next);
  }
  return ERROR_SUCCESS;
}

DWORD FileSystem::remove_directory(std::u16string_view path) {
  if (refusal_ != ERROR_SUCCESS) return refusal_;
  Result<Location> location = locate(path, Leaf::MustExist);
  if (!location) return location.error();
  if (location->root) return ERROR_ACCESS_DENIED;
  const struct stat& status = location->status;
  if (!S_ISDIR(status.st_mode)) return ERROR_DIRECTORY;
  if (attributes_of(status) & FILE_ATTRIBUTE_READONLY) return ERROR_ACCESS_DENIED;
  if (::unlinkat(location->parent.get(), location->host_name.c_str(), AT_REMOVEDIR) != 0) {
    // Hosts may report a folder that still has entries as EEXIST. In this call it cannot mean a
    // taken name, so it gets its own translation.
    return errno == EEXIST ? ERROR_DIR_NOT_EMPTY : error_from_errno(errno);
  }
  attributes_->forget(key_of(status));
  return ERROR_SUCCESS;
}

DWORD FileSystem::delete_file(std::u16string_view path) {
  if (refusal_ != ERROR_SUCCESS) return refusal_;
  Result<Location> location = locate(path, Leaf::MustExist);
  if (!location) return location.error();
  const struct stat& status = location->status;
  if (location->root || S_ISDIR(status.st_mode)) return ERROR_ACCESS_DENIED;
  if (is_read_only_file(status)) return ERROR_ACCESS_DENIED;
  // The unlink is passed to the share table under the file's key instead of being called directly,
  // which ties it to the table's record of open files.
  DWORD error = shares_->change_if_closed(key_of(status), [&] {
    return ::unlinkat(location->parent.get(), location->host_name.c_str(), 0) == 0
               ? ERROR_SUCCESS
               : error_from_errno(errno);
  });
  // The status dates from before the unlink, so a link count of 1 means that the last name is
  // gone. With 2 or more the file lives on under another name and keeps its attributes.
  if (error == ERROR_SUCCESS && status.st_nlink <= 1) attributes_->forget(key_of(status));
  return error;
}

DWORD FileSystem::move(std::u16string_view from, std::u16string_view to) {
  if (refusal_ != ERROR_SUCCESS) return refusal_;
  Result<Location> source = locate(from, Leaf::MustExist);
  if (!source) return source.error();
  if (source->root) return ERROR_ACCESS_DENIED;
  Result<DevicePath> target_path = DevicePath::parse(to);
  if (!target_path) return target_path.error();
  Result<Location> target = locate(*target_path, Leaf::MayBeNew);
  if (!target) return target.error();
  if (target->root) return ERROR_ALREADY_EXISTS;

  std::string new_name = target->host_name;
  // Lookup ignores case, so renaming `\ring.wav` to `\Ring.wav` finds the source itself as the
  // target. That one case is let through; any other existing target is refused.
  if (target->exists) {
    bool same_entry = target->host_name == source->host_name &&
                      same_folder(target->parent.get(), source->parent.get());
    if (!same_entry) return ERROR_ALREADY_EXISTS;
    // The same entry written in another case: the rename gives it the new spelling.
    std::optional<std::string> written = kernel::utf16_to_utf8(target_path->leaf());
    if (!written) return ERROR_PATH_NOT_FOUND;
    // With the spelling unchanged there is nothing to do, and the no-replace rename would fail
    // because the name is taken.
    if (*written == source->host_name) return ERROR_SUCCESS;
    new_name = std::move(*written);
  } else if (target_path->trailing_separator() && !S_ISDIR(source->status.st_mode)) {
    // A trailing separator says that the new name is a folder, so a file cannot be moved to it.
    return ERROR_PATH_NOT_FOUND;
  }
  // A rename keeps the entry's identity, so its stored attributes follow it without any change to
  // the store.
  return shares_->change_if_closed(key_of(source->status), [&] {
    return rename_no_replace(source->parent.get(), source->host_name, target->parent.get(),
                             new_name) == 0
               ? ERROR_SUCCESS
               : error_from_errno(errno);
  });
}

DWORD FileSystem::copy(std::u16string_view from, std::u16string_view to, IfExists if_exists) {
  if (refusal_ != ERROR_SUCCESS) return refusal_;
  Result<Location> source = locate(from, Leaf::MustExist);
  if (!source) return source.error();
  if (source->root || S_ISDIR(source->status.st_mode)) return ERROR_ACCESS_DENIED;
  Result<DevicePath> target_path = DevicePath::parse(to);
  if (!target_path) return target_path.error();
  Result<Location> target = locate(*target_path, Leaf::MayBeNew);
  if (!target) return target.error();
  if (target->exists) {
    if (if_exists == IfExists::Fail) return ERROR_FILE_EXISTS;
    if (target->root || S_ISDIR(target->status.st_mode)) return ERROR_ACCESS_DENIED;
    // Identity is compared rather than path, so this also catches a second hard link to the
    // source.
    if (key_of(target->status) == key_of(source->status)) return ERROR_SHARING_VIOLATION;
    if (is_read_only_file(target->status)) return ERROR_ACCESS_DENIED;
  } else if (target_path->trailing_separator()) {
    return ERROR_PATH_NOT_FOUND;
  }

  UniqueFd source_fd(
      ::openat(source->parent.get(), source->host_name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
  if (!source_fd.valid()) return error_from_errno(errno);
  // The status is read again from the open descriptor, so the type check, the lease and the copied
  // times and mode all belong to the file being read, even if the name has since come to mean
  // another.
  struct stat source_status {};
  if (::fstat(source_fd.get(), &source_status) != 0) return error_from_errno(errno);
  if (!S_ISREG(source_status.st_mode)) return ERROR_ACCESS_DENIED;
  // The copy reads the source as an open with read access that lets others read too.
  std::optional<ShareTable::Lease> reading =
      shares_->acquire(key_of(source_status), GENERIC_READ, FILE_SHARE_READ);
  if (!reading) return ERROR_SHARING_VIOLATION;
  // The lease in reading lasts until this method returns and so covers the whole copy.
  Result<FileKey> written = write_whole(*target, &source_status, source_fd.get(), {}, if_exists);
  if (!written)
    return written.error() == ERROR_ALREADY_EXISTS ? ERROR_FILE_EXISTS : written.error();
  // Must follow write_whole, which ends by forgetting whatever is stored under the new file's key.
  attributes_->copy(key_of(source_status), *written);
  return ERROR_SUCCESS;
}

// Creates a temporary file, fills it, flushes it to disk and only then renames it to the target. A
// null source_status means that the contents come from bytes and source_fd is not used; otherwise
// the contents, times and mode come from the source.
Result<FileKey> FileSystem::write_whole(const Location& target, const struct stat* source_status,
                                        int source_fd, std::string_view bytes, IfExists if_exists) {
  int folder = target.parent.get();
  // The new file is made in the staging folder, which the device cannot see, and renamed into
  // place; without a staging folder it is made beside the target.
  const int staging = staging_fd_.valid() ? staging_fd_.get() : folder;
  std::string temporary;
  UniqueFd fd;
  // O_EXCL refuses a name already in use, for example one left by an earlier process with the same
  // id. Only that error leads to another name, up to 16 times; others end the call at once.
  for (int attempt = 0; attempt < 16 && !fd.valid(); ++attempt) {
    temporary = temporary_name();
    fd.reset(::openat(staging, temporary.c_str(),
                      O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
    if (!fd.valid() && errno != EEXIST) return Failure{error_from_errno(errno)};
  }
  if (!fd.valid()) return Failure{ERROR_ACCESS_DENIED};

  // Every failure after the temporary file exists must leave through here, or the file would stay
  // behind. It also serves after fd has been closed, since the unlink goes by name.
  auto fail = [&](DWORD error) -> Result<FileKey> {
    fd.reset();
    ::unlinkat(staging, temporary.c_str(), 0);
    return Failure{error};
  };
  DWORD error = source_status ? copy_contents(source_fd, fd.get())
                              : write_all(fd.get(), bytes.data(), bytes.size());
  if (error != ERROR_SUCCESS) return fail(error);
  if (source_status) {
    // Set after the contents, because writing would move the last write time forward again.
    const timespec times[2] = {source_status->st_atim, source_status->st_mtim};
    ::futimens(fd.get(), times);
    if (::fchmod(fd.get(), source_status->st_mode & 07777) != 0) {
      return fail(error_from_errno(errno));
    }
  }
  // The data is on the disk before the name points at it, so a crash leaves the old file or
  // the new one, never a part.
  if (::fdatasync(fd.get()) != 0) return fail(error_from_errno(errno));
  struct stat written {};
  // The identity is read while the descriptor is open; it still holds after the rename, which
  // changes only the name.
  if (::fstat(fd.get(), &written) != 0) return fail(error_from_errno(errno));
  fd.reset();

  // Only a target seen during the lookup is overwritten, and it keeps its existing spelling:
  // writing to `RING.WAV` over `Ring.wav` leaves `Ring.wav`. If none was seen, even
  // IfExists::Replace takes the no-replace rename, so an entry that appeared since then makes the
  // call fail.
  if (target.exists && if_exists == IfExists::Replace) {
    FileKey replaced = key_of(target.status);
    error = shares_->change_if_closed(replaced, [&] {
      return ::renameat(staging, temporary.c_str(), folder, target.host_name.c_str()) == 0
                 ? ERROR_SUCCESS
                 : error_from_errno(errno);
    });
    if (error == ERROR_SUCCESS && target.status.st_nlink <= 1) attributes_->forget(replaced);
  } else {
    error = rename_no_replace(staging, temporary, folder, target.host_name) == 0
                ? ERROR_SUCCESS
                : error_from_errno(errno);
  }
  if (error != ERROR_SUCCESS) return fail(error);
  // The new file may have been given the identity of a deleted one, so old attributes under its
  // key are dropped before the key is handed out.
  attributes_->forget(key_of(written));
  return key_of(written);
}

}  // namespace ppc::fs
