/*
 * Does reads, writes, seeks, cuts and flushes on one host descriptor, whose own offset serves as
 * the file position. Calls that use or move that offset hold mutex_ throughout, so one thread's
 * transfer cannot land in the middle of another's. Asking for the size or flushing leaves the
 * offset alone and takes no lock. The access bits given at open are checked before the descriptor
 * is touched, and host errors are returned as platform errors.
 */
#include "fs/FileObject.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "fs/HostError.h"

namespace ppc::fs {

FileObject::FileObject(OpenedFile file) : file_(std::move(file)) {}

Result<std::size_t> FileObject::read(std::span<std::byte> buffer) {
  if (!readable()) return Failure{ERROR_ACCESS_DENIED};
  std::lock_guard lock(mutex_);
  std::size_t done = 0;
  // The host may deliver fewer bytes than asked, so the loop goes on until the buffer is full or a
  // read returns 0. With 4 bytes left and a buffer of 10, the first pass gets 4, the second gets
  // 0, and the result is 4.
  while (done < buffer.size()) {
    ssize_t got = ::read(file_.fd.get(), buffer.data() + done, buffer.size() - done);
    if (got < 0) {
      if (errno == EINTR) continue;
      return Failure{ERROR_READ_FAULT};
    }
    if (got == 0) break;
    done += static_cast<std::size_t>(got);
  }
  return done;
}

Result<std::size_t> FileObject::write(std::span<const std::byte> data) {
  if (!writable()) return Failure{ERROR_ACCESS_DENIED};
  std::lock_guard lock(mutex_);
  std::size_t done = 0;
  while (done < data.size()) {
    ssize_t written = ::write(file_.fd.get(), data.data() + done, data.size() - done);
    if (written < 0) {
      if (errno == EINTR) continue;
      return Failure{error_from_errno(errno)};
    }
    done += static_cast<std::size_t>(written);
  }
  if (done > 0 && file_.attributes) file_.attributes->mark_written(file_.lease.key());
  return done;
}

Result<std::uint64_t> FileObject::seek(std::int64_t distance, DWORD method, std::uint64_t limit) {
  std::lock_guard lock(mutex_);
  std::int64_t base = 0;
  if (method == FILE_CURRENT) {
    off_t position = ::lseek(file_.fd.get(), 0, SEEK_CUR);
    if (position < 0) return Failure{error_from_errno(errno)};
    base = position;
  } else if (method == FILE_END) {
    struct stat status {};
    if (::fstat(file_.fd.get(), &status) != 0) return Failure{error_from_errno(errno)};
    base = status.st_size;
  } else if (method != FILE_BEGIN) {
    return Failure{ERROR_INVALID_PARAMETER};
  }
  std::int64_t target;
  // Every check comes before the lseek that moves the offset, so a refused seek changes nothing.
  // From position 100 a distance of -150 gives -50, which is ERROR_NEGATIVE_SEEK.
  if (__builtin_add_overflow(base, distance, &target)) return Failure{ERROR_INVALID_PARAMETER};
  if (target < 0) return Failure{ERROR_NEGATIVE_SEEK};
  if (static_cast<std::uint64_t>(target) > limit) return Failure{ERROR_INVALID_PARAMETER};
  if (::lseek(file_.fd.get(), static_cast<off_t>(target), SEEK_SET) < 0) {
    return Failure{error_from_errno(errno)};
  }
  return static_cast<std::uint64_t>(target);
}

Result<std::uint64_t> FileObject::size() const {
  struct stat status {};
  if (::fstat(file_.fd.get(), &status) != 0) return Failure{error_from_errno(errno)};
  return static_cast<std::uint64_t>(status.st_size);
}

DWORD FileObject::set_end() {
  if (!writable()) return ERROR_ACCESS_DENIED;
  std::lock_guard lock(mutex_);
  off_t position = ::lseek(file_.fd.get(), 0, SEEK_CUR);
  if (position < 0 || ::ftruncate(file_.fd.get(), position) != 0) return error_from_errno(errno);
  if (file_.attributes) file_.attributes->mark_written(file_.lease.key());
  return ERROR_SUCCESS;
}

DWORD FileObject::flush() {
  if (!writable()) return ERROR_ACCESS_DENIED;
  return ::fsync(file_.fd.get()) == 0 ? ERROR_SUCCESS : error_from_errno(errno);
}

}  // namespace ppc::fs
