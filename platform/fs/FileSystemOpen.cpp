// FileSystem::open: CreateFileW's five ways of opening, its sharing rules and the attributes of
// a file it creates.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "fs/FileSystem.h"
#include "fs/HostError.h"

namespace ppc::fs {

namespace {

constexpr DWORD kAccessBits = GENERIC_READ | GENERIC_WRITE;
constexpr DWORD kCreatedBits = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;

int host_access(DWORD access) {
  if ((access & GENERIC_READ) && (access & GENERIC_WRITE)) return O_RDWR;
  if (access & GENERIC_WRITE) return O_WRONLY;
  // An open for neither (to ask for the size, say) still needs a descriptor.
  return O_RDONLY;
}

bool truncates(DWORD creation) {
  return creation == CREATE_ALWAYS || creation == TRUNCATE_EXISTING;
}

DWORD truncate_file(int folder, const std::string& name, int fd, DWORD access) {
  if (access & GENERIC_WRITE) {
    return ::ftruncate(fd, 0) == 0 ? ERROR_SUCCESS : error_from_errno(errno);
  }
  // CREATE_ALWAYS with read access only still empties the file.
  UniqueFd writer(::openat(folder, name.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC));
  if (!writer.valid() || ::ftruncate(writer.get(), 0) != 0) return error_from_errno(errno);
  return ERROR_SUCCESS;
}

}  // namespace

Result<OpenedFile> FileSystem::open(std::u16string_view path, const OpenRequest& request) {
  if (request.creation < CREATE_NEW || request.creation > TRUNCATE_EXISTING) {
    return Failure{ERROR_INVALID_PARAMETER};
  }
  const DWORD access = request.access & kAccessBits;
  if (request.creation == TRUNCATE_EXISTING && !(access & GENERIC_WRITE)) {
    return Failure{ERROR_INVALID_PARAMETER};
  }
  // Refusing changes, only reading opens of existing files go through.
  if (refusal_ != ERROR_SUCCESS &&
      ((access & GENERIC_WRITE) || request.creation == CREATE_NEW || truncates(request.creation))) {
    return Failure{refusal_};
  }
  Result<DevicePath> parsed = DevicePath::parse(path);
  if (!parsed) return Failure{parsed.error()};
  Result<Location> location = locate(*parsed, Leaf::MayBeNew);
  if (!location) return Failure{location.error()};
  if (location->root) return Failure{ERROR_ACCESS_DENIED};
  const int folder = location->parent.get();
  const std::string& name = location->host_name;
  const int flags = host_access(access) | O_NOFOLLOW | O_CLOEXEC;

  OpenedFile opened;
  opened.access = access;
  opened.attributes = attributes_;
  // Two rounds: a file created by someone else between the look-up and the create is then
  // opened as an existing file.
  for (int round = 0; round < 2; ++round) {
    struct stat status {};
    if (location->exists) {
      if (S_ISDIR(location->status.st_mode)) return Failure{ERROR_ACCESS_DENIED};
      if (request.creation == CREATE_NEW) return Failure{ERROR_FILE_EXISTS};
      opened.fd.reset(::openat(folder, name.c_str(), flags));
      if (!opened.fd.valid()) return Failure{error_from_errno(errno)};
      if (::fstat(opened.fd.get(), &status) != 0) return Failure{error_from_errno(errno)};
      if (!S_ISREG(status.st_mode)) return Failure{ERROR_ACCESS_DENIED};
      // Checked here and not left to the host, which lets a privileged user write anyway.
      bool read_only = (status.st_mode & S_IWUSR) == 0;
      if (read_only && ((access & GENERIC_WRITE) || truncates(request.creation))) {
        return Failure{ERROR_ACCESS_DENIED};
      }
      std::optional<ShareTable::Lease> lease =
          shares_->acquire(key_of(status), access, request.share);
      if (!lease) return Failure{ERROR_SHARING_VIOLATION};
      opened.lease = std::move(*lease);
      if (truncates(request.creation)) {
        DWORD error = truncate_file(folder, name, opened.fd.get(), access);
        if (error != ERROR_SUCCESS) return Failure{error};
        attributes_->mark_written(key_of(status));
      }
      // Replacing a file gives it the attributes asked for, as a new file would get them.
      if (request.creation == CREATE_ALWAYS) {
        attributes_->set(key_of(status),
                         (request.attributes & kCreatedBits) | FILE_ATTRIBUTE_ARCHIVE);
        if ((request.attributes & FILE_ATTRIBUTE_READONLY) &&
            ::fchmod(opened.fd.get(), status.st_mode & 07555) != 0) {
          return Failure{error_from_errno(errno)};
        }
      }
      opened.existed = request.creation == CREATE_ALWAYS || request.creation == OPEN_ALWAYS;
      return opened;
    }

    if (request.creation == OPEN_EXISTING || request.creation == TRUNCATE_EXISTING) {
      return Failure{ERROR_FILE_NOT_FOUND};
    }
    if (parsed->trailing_separator()) return Failure{ERROR_INVALID_NAME};
    if (refusal_ != ERROR_SUCCESS) return Failure{refusal_};  // OPEN_ALWAYS would create it
    opened.fd.reset(::openat(folder, name.c_str(), flags | O_CREAT | O_EXCL, 0666));
    if (!opened.fd.valid()) {
      if (errno != EEXIST) return Failure{error_from_errno(errno)};
      // The name is taken: by a file that just appeared, or by an entry the device cannot see.
      if (round == 0 && ::fstatat(folder, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 &&
          S_ISREG(status.st_mode)) {
        location->exists = true;
        location->status = status;
        continue;
      }
      return Failure{ERROR_ACCESS_DENIED};
    }
    if (::fstat(opened.fd.get(), &status) != 0) return Failure{error_from_errno(errno)};
    std::optional<ShareTable::Lease> lease =
        shares_->acquire(key_of(status), access, request.share);
    if (!lease) return Failure{ERROR_SHARING_VIOLATION};
    opened.lease = std::move(*lease);
    if (request.attributes & kCreatedBits) {
      attributes_->set(key_of(status),
                       (request.attributes & kCreatedBits) | FILE_ATTRIBUTE_ARCHIVE);
    } else {
      attributes_->forget(key_of(status));
    }
    // The handle keeps the access it was opened with; read-only binds later opens.
    if ((request.attributes & FILE_ATTRIBUTE_READONLY) &&
        ::fchmod(opened.fd.get(), status.st_mode & 07555) != 0) {
      return Failure{error_from_errno(errno)};
    }
    opened.existed = false;
    return opened;
  }
  return Failure{ERROR_ACCESS_DENIED};
}

}  // namespace ppc::fs
