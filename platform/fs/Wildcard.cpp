#include "fs/Wildcard.h"

#include <cstddef>

#include "kernel/Text.h"

namespace ppc::fs {

namespace {

// Iterative matching with one remembered star: linear in practice, and no recursion a long
// pattern of stars could blow up.
bool match(std::u16string_view pattern, std::u16string_view name) {
  std::size_t p = 0;
  std::size_t n = 0;
  std::size_t star = std::u16string_view::npos;
  std::size_t star_name = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == u'*') {
      star = p++;
      star_name = n;
    } else if (p < pattern.size() && (pattern[p] == u'?' || kernel::fold_case(pattern[p]) ==
                                                                kernel::fold_case(name[n]))) {
      ++p;
      ++n;
    } else if (star != std::u16string_view::npos) {
      p = star + 1;
      n = ++star_name;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == u'*') ++p;
  return p == pattern.size();
}

}  // namespace

bool has_wildcards(std::u16string_view pattern) {
  return pattern.find_first_of(u"*?") != std::u16string_view::npos;
}

bool wildcard_match(std::u16string_view pattern, std::u16string_view name) {
  if (match(pattern, name)) return true;
  // The `.*` ending stands for "any extension or none".
  if (pattern.size() >= 2 && pattern.substr(pattern.size() - 2) == u".*" &&
      name.find(u'.') == std::u16string_view::npos) {
    return match(pattern.substr(0, pattern.size() - 2), name);
  }
  return false;
}

}  // namespace ppc::fs
