// The identity of a host file (device and inode number), which stays the same across renames.
// Per-file state the host cannot keep for us (open handles, extra attributes) is keyed by it.
#pragma once

#include <sys/stat.h>

#include <compare>
#include <cstdint>

namespace ppc::fs {

struct FileKey {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;

  auto operator<=>(const FileKey&) const = default;
};

inline FileKey key_of(const struct stat& status) {
  return FileKey{static_cast<std::uint64_t>(status.st_dev),
                 static_cast<std::uint64_t>(status.st_ino)};
}

}  // namespace ppc::fs
