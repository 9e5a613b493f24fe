// An open file as a kernel object: what a file HANDLE names. It owns the host descriptor (closed
// when the last reference goes, that is when CloseHandle drops the handle), its place in the
// file system's table of open files, and the file position, which is this handle's own as on
// the handset. Reads, writes and seeks of one handle from several threads happen one at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <span>
#include <string>

#include "fs/OpenedFile.h"
#include "fs/Result.h"
#include "kernel/Object.h"

namespace ppc::fs {

class FileObject : public ppc::kernel::Object {
 public:
  explicit FileObject(OpenedFile file);

  std::string describe() const override { return "file"; }

  bool readable() const { return (file_.access & GENERIC_READ) != 0; }
  bool writable() const { return (file_.access & GENERIC_WRITE) != 0; }

  // Reads up to buffer.size() bytes from the position; 0 at the end of the file.
  Result<std::size_t> read(std::span<std::byte> buffer);
  // Writes all of data at the position (the file grows as needed).
  Result<std::size_t> write(std::span<const std::byte> data);
  // Moves the position (FILE_BEGIN, FILE_CURRENT, FILE_END); the new position. Before the
  // start is ERROR_NEGATIVE_SEEK, beyond limit ERROR_INVALID_PARAMETER, and in both cases the
  // position stays where it was. Past the end is allowed; a later write fills the gap.
  Result<std::uint64_t> seek(std::int64_t distance, DWORD method, std::uint64_t limit = INT64_MAX);
  Result<std::uint64_t> size() const;
  // Cuts or extends the file to the position.
  DWORD set_end();
  DWORD flush();

 private:
  OpenedFile file_;
  // A file system lock (kernel/LockOrder.h).
  mutable std::mutex mutex_;
};

}  // namespace ppc::fs
