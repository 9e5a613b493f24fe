// The handset's shortcut files (.lnk): one line of text, "<length>#<target>", where the target
// is a path, quoted when it holds blanks, optionally followed by arguments.
#pragma once

#include <optional>
#include <string>

namespace ppc::shell {

struct Shortcut {
  std::u16string target;
  std::u16string arguments;
};

// Parses a shortcut's text; nullopt when it is not a shortcut.
std::optional<Shortcut> parse_shortcut(std::u16string_view text);

}  // namespace ppc::shell
