// The handset's shortcut files (.lnk) and the command texts they and the file associations
// hold. A shortcut file is one line of text, "<length>#<command>": the decimal length of the
// command, a '#', then the command up to the end of the line. A command is a target, quoted
// when it holds blanks, optionally followed by arguments; the target may carry an icon
// reference after a '?' ("\Windows\app.exe?\Windows\icons.dll,-5"), which is no part of what
// runs. A target that begins with ':' is a shell alias (see ShellExecuteEx).
#pragma once

#include <optional>
#include <string>

namespace ppc::shell {

struct Shortcut {
  std::u16string target;
  std::u16string arguments;
};

// The longest command text the shell reads from a shortcut file or an alias.
inline constexpr std::size_t kMaxCommandText = 259;

// Parses a shortcut file's text; nullopt when it is not a shortcut (no "<digits>#" at its
// start, or no target after it).
std::optional<Shortcut> parse_shortcut(std::u16string_view text);

// Splits a command text into its target (without quotes or icon reference) and its arguments
// (leading blanks dropped). The target is empty for an empty text.
Shortcut parse_command(std::u16string_view text);

}  // namespace ppc::shell
