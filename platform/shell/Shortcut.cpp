#include "shell/Shortcut.h"

namespace ppc::shell {

std::optional<Shortcut> parse_shortcut(std::u16string_view text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] >= u'0' && text[i] <= u'9') ++i;
  if (i == 0 || i >= text.size() || text[i] != u'#') return std::nullopt;
  std::u16string_view rest = text.substr(i + 1);
  while (!rest.empty() && (rest.back() == u'\r' || rest.back() == u'\n' || rest.back() == u'\0'))
    rest.remove_suffix(1);
  Shortcut shortcut;
  if (!rest.empty() && rest[0] == u'"') {
    auto close = rest.find(u'"', 1);
    if (close == std::u16string_view::npos) return std::nullopt;
    shortcut.target = rest.substr(1, close - 1);
    rest = rest.substr(close + 1);
  } else {
    auto space = rest.find(u' ');
    shortcut.target = rest.substr(0, space);
    rest = space == std::u16string_view::npos ? std::u16string_view() : rest.substr(space);
  }
  while (!rest.empty() && rest[0] == u' ') rest.remove_prefix(1);
  shortcut.arguments = rest;
  if (shortcut.target.empty()) return std::nullopt;
  return shortcut;
}

}  // namespace ppc::shell
