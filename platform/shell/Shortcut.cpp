#include "shell/Shortcut.h"

namespace ppc::shell {

std::optional<Shortcut> parse_shortcut(std::u16string_view text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] >= u'0' && text[i] <= u'9') ++i;
  if (i == 0 || i >= text.size() || text[i] != u'#') return std::nullopt;
  std::u16string_view command = text.substr(i + 1);
  // The command ends with its line (a control character), and is never longer than the shell
  // reads.
  std::size_t end = 0;
  while (end < command.size() && end < kMaxCommandText && command[end] >= u' ') ++end;
  Shortcut shortcut = parse_command(command.substr(0, end));
  if (shortcut.target.empty()) return std::nullopt;
  return shortcut;
}

Shortcut parse_command(std::u16string_view text) {
  Shortcut shortcut;
  std::u16string_view rest = text;
  while (!rest.empty() && rest.front() == u' ') rest.remove_prefix(1);
  std::u16string_view target;
  if (!rest.empty() && rest.front() == u'"') {
    const auto close = rest.find(u'"', 1);
    if (close == std::u16string_view::npos) {
      // An unclosed quote runs to the end of the text.
      target = rest.substr(1);
      rest = {};
    } else {
      target = rest.substr(1, close - 1);
      rest = rest.substr(close + 1);
    }
    // An icon reference may follow the closing quote; it ends at the next blank.
    if (!rest.empty() && rest.front() == u'?') {
      const auto space = rest.find(u' ');
      rest = space == std::u16string_view::npos ? std::u16string_view() : rest.substr(space);
    }
  } else {
    const auto space = rest.find(u' ');
    target = rest.substr(0, space);
    rest = space == std::u16string_view::npos ? std::u16string_view() : rest.substr(space);
  }
  if (const auto mark = target.find(u'?'); mark != std::u16string_view::npos)
    target = target.substr(0, mark);
  while (!rest.empty() && rest.front() == u' ') rest.remove_prefix(1);
  shortcut.target = target;
  shortcut.arguments = rest;
  return shortcut;
}

}  // namespace ppc::shell
