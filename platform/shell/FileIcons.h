// The icons device files carry, for ExtractIconExW and SHGetFileInfoW. A loadable module carries
// its icons in its own resource table; a built-in simulated program (or a library that exists
// only for its pictures) has its icons entered here under its device path, in the order a
// program finds them by position. The shell's own pictures for folders and documents are kept
// here too.
//
// The table has its own lock; it never calls out while holding it.
#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "gdi/Icon.h"

namespace ppc::kernel {
class Device;
}

namespace ppc::shell {

struct FileIcon {
  WORD id = 0;  // the icon's resource id (what a negative index names)
  std::vector<gdi::IconImage> images;
};

enum class ShellIcon { Folder, Document };

class FileIcons {
 public:
  // Replaces the file's icons (the path is compared without case).
  void set(std::u16string_view path, std::vector<FileIcon> icons);
  std::optional<std::vector<FileIcon>> find(std::u16string_view path) const;

  void set_shell_icon(ShellIcon kind, FileIcon icon);
  std::optional<FileIcon> shell_icon(ShellIcon kind) const;

 private:
  mutable std::mutex mutex_;
  std::map<std::u16string, std::vector<FileIcon>> files_;  // by folded path
  std::map<ShellIcon, FileIcon> shell_;
};

// The device's table (it lives with the shell). Null when the device has no shell.
FileIcons* file_icons(kernel::Device& device);

// The icons of a device file: those entered in the table, else a module's own; empty when the
// file does not exist or carries none. Runs on a simulated thread of the device.
std::vector<FileIcon> icons_of_file(kernel::Device& device, std::u16string_view path);

}  // namespace ppc::shell
