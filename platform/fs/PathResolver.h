// Finds where a device path leads inside the device's host folder without ever leaving it. The
// walk goes one name at a time through folder descriptors: each folder is opened relative to
// the one before with O_NOFOLLOW, and each name is looked up without following links, so a
// symbolic link anywhere in the image (to a file or a folder, inside or outside) is never
// entered; the device does not see links at all. Names match ignoring case: the stored spelling
// wins when it matches exactly, else the first entry of the folder that matches.
#pragma once

#include <sys/stat.h>

#include <optional>
#include <string>
#include <string_view>

#include "fs/DevicePath.h"
#include "fs/Result.h"
#include "fs/UniqueFd.h"

namespace ppc::fs {

enum class Leaf { MustExist, MayBeNew };

// Where a path leads: the folder holding the entry and the entry's host name in it.
struct Location {
  UniqueFd parent;        // the holding folder; for the root, the root itself
  std::string host_name;  // the stored name when the entry exists, else the name as written
  std::string relative;   // host path below the root, for messages and host_path()
  bool root = false;
  bool exists = false;
  struct stat status {};  // valid when exists
};

// Only plain files and folders are part of the device; links, pipes, sockets and devices in the
// host folder are invisible to it.
bool is_visible(const struct stat& status);

class PathResolver {
 public:
  // root_fd stays owned by the caller and must outlive the resolver.
  explicit PathResolver(int root_fd) : root_fd_(root_fd) {}

  // Fails with ERROR_PATH_NOT_FOUND when a folder on the way is missing or not a folder, and
  // with ERROR_FILE_NOT_FOUND when the last name is missing and must exist.
  Result<Location> locate(const DevicePath& path, Leaf leaf) const;

  // A located folder opened for reading its entries.
  static Result<UniqueFd> open_folder(const Location& location);

  // A fresh descriptor of the folder itself, with its own read position, for listing it.
  static Result<UniqueFd> reopen(int folder_fd);

  // The stored name of the visible entry matching name in the folder, with its status.
  static std::optional<std::string> find_entry(int folder_fd, std::u16string_view name,
                                               struct stat& status);

 private:
  int root_fd_;
};

}  // namespace ppc::fs
