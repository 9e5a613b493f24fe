// A small disk for a test: a tmpfs of a chosen size mounted in a private mount namespace of the
// test process (made, when the process is not privileged, inside a user namespace that maps it
// to root), so that a test can fill a disk for real without touching the host's. The mount
// goes with the process; the object unmounts it and removes its folder.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace image_test {

class SmallDisk {
 public:
  // Mounts a disk of `bytes`. The process must be single-threaded (a namespace is joined by
  // the whole process). On failure mounted() is false and why() says what failed.
  explicit SmallDisk(std::uint64_t bytes);
  ~SmallDisk();
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;

  bool mounted() const { return mounted_; }
  const std::string& why() const { return why_; }
  const std::filesystem::path& path() const { return mount_point_; }

  // Bytes left for files on the disk.
  std::uint64_t free_bytes() const;
  // Writes a host file of zeros until the disk is full; returns its size.
  std::uint64_t fill(const std::filesystem::path& file) const;

 private:
  std::filesystem::path base_;
  std::filesystem::path mount_point_;
  bool mounted_ = false;
  std::string why_;
};

}  // namespace image_test
