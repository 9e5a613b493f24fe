/*
 * Gives a test a tmpfs with a size limit, out of the host's sight. The constructor makes a
 * temporary folder, moves the process into its own mount namespace and only then mounts, so the
 * mount stays private. If the folder, the namespace or the mount cannot be had, why_ keeps the
 * reason and mounted_ stays false. The destructor unmounts and removes the folder, but the process
 * stays in the new namespace.
 */
#include "SmallDisk.h"

#include <fcntl.h>
#include <sched.h>
#include <stdlib.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace image_test {
namespace {

bool write_proc(const char* file, const std::string& text) {
  const int fd = ::open(file, O_WRONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  ::close(fd);
  return ok;
}

std::string failed(const std::string& what) { return what + ": " + std::strerror(errno); }

// A mount namespace of our own, in a user namespace when we lack the right to mount.
bool enter_private_namespace(std::string& why) {
  if (::unshare(CLONE_NEWNS) != 0) {
    // Read before the unshare: inside a new user namespace the ids are unmapped until the maps
    // below are written.
    const uid_t uid = ::geteuid();
    const gid_t gid = ::getegid();
    if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) {
      why = failed("cannot make a user and mount namespace (unshare)");
      return false;
    }
    // An unprivileged process may write gid_map only after setgroups is denied. A kernel without
    // this file does not ask for that.
    if (!write_proc("/proc/self/setgroups", "deny") && errno != ENOENT) {
      why = failed("cannot write /proc/self/setgroups");
      return false;
    }
    // Maps a single id: for user 1000 the line is "0 1000 1", root inside and 1000 outside.
    if (!write_proc("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1\n") ||
        !write_proc("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1\n")) {
      why = failed("cannot map the user into the new namespace");
      return false;
    }
  }
  // Nothing mounted here reaches the host's namespace.
  if (::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
    why = failed("cannot make the mounts private");
    return false;
  }
  return true;
}

}  // namespace

SmallDisk::SmallDisk(std::uint64_t bytes) {
  std::string pattern = (std::filesystem::temp_directory_path() / "ppc-disk-XXXXXX").string();
  // mkdtemp replaces the X's in place, so pattern then holds the real name.
  if (::mkdtemp(pattern.data()) == nullptr) {
    why_ = failed("cannot make a temporary folder");
    return;
  }
  base_ = pattern;
  mount_point_ = base_ / "disk";
  std::error_code ec;
  std::filesystem::create_directory(mount_point_, ec);
  if (!enter_private_namespace(why_)) return;
  const std::string options = "size=" + std::to_string(bytes) + ",mode=0755";
  if (::mount("none", mount_point_.c_str(), "tmpfs", 0, options.c_str()) != 0) {
    why_ = failed("cannot mount a tmpfs of " + std::to_string(bytes) + " bytes");
    return;
  }
  mounted_ = true;
}

SmallDisk::~SmallDisk() {
  // Unmounting comes before the removal, since a mount point cannot be removed; MNT_DETACH works
  // even while files on the disk are open.
  if (mounted_) ::umount2(mount_point_.c_str(), MNT_DETACH);
  if (base_.empty()) return;
  std::error_code ec;
  std::filesystem::remove_all(base_, ec);
}

std::uint64_t SmallDisk::free_bytes() const {
  struct statvfs disk {};
  if (::statvfs(mount_point_.c_str(), &disk) != 0) return 0;
  return static_cast<std::uint64_t>(disk.f_bavail) * disk.f_frsize;
}

std::uint64_t SmallDisk::fill(const std::filesystem::path& file) const {
  // O_APPEND keeps what the file already holds, and the result counts only the bytes added here.
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd < 0) return 0;
  std::vector<char> zeros(4096, 0);
  std::uint64_t total = 0;
  // Whole blocks first, then what single bytes still fit.
  for (std::size_t size : {zeros.size(), std::size_t{1}}) {
    for (;;) {
      const ssize_t written = ::write(fd, zeros.data(), size);
      // A write may be cut short to what still fits, so the loop goes on until one adds nothing.
      if (written <= 0) break;
      total += static_cast<std::uint64_t>(written);
    }
  }
  ::close(fd);
  return total;
}

}  // namespace image_test
