// A device path taken apart into its names. Device paths are absolute, use `\` between names and
// have no current directory; a path without the leading `\` is read from the root. Parsing is
// where every attempt to leave the device's folder is refused: `.` and `..` names, `/`, drive
// letters and other `:` forms, UNC (`\\server`), empty names, control characters and NUL never
// reach the host. Each remaining name is a plain host file name (no separator can occur in it),
// so walking the names one by one cannot leave the root.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "fs/Result.h"
#include "ppc/files.h"

namespace ppc::fs {

// The longest device path in characters, without its terminator (MAX_PATH less one).
inline constexpr std::size_t kMaxDevicePath = 259;

enum class Wildcards { Refused, Allowed };

class DevicePath {
 public:
  // Fails with ERROR_PATH_NOT_FOUND for a path that could name something outside the device
  // (see above), ERROR_INVALID_NAME for a name with a character the device never allows in
  // names (`< > " | * ?`; `* ?` pass in the last name when wildcards are allowed), and
  // ERROR_FILENAME_EXCED_RANGE for a path longer than the device allows.
  static Result<DevicePath> parse(std::u16string_view text,
                                  Wildcards wildcards = Wildcards::Refused);

  // The names from the root down; empty for the root itself.
  const std::vector<std::u16string>& names() const { return names_; }
  bool is_root() const { return names_.empty(); }
  // The path was written with a `\` after its last name: it names a folder.
  bool trailing_separator() const { return trailing_separator_; }

  // The parent folder and the last name; calling them on the root is a programming error.
  DevicePath parent() const;
  const std::u16string& leaf() const { return names_.back(); }

  // The canonical spelling: `\` followed by the names joined with `\`.
  std::u16string to_string() const;

 private:
  std::vector<std::u16string> names_;
  bool trailing_separator_ = false;
};

// Whether a host name can be shown to the device: it converts to UTF-16, is not `.` or `..`,
// contains no character the device refuses in a name, and fits the device's name buffer.
bool is_presentable_name(std::u16string_view name);

}  // namespace ppc::fs
