/*
 * Forwards each conversion, fold and comparison to the kernel's text helpers, so a change in how
 * names convert or compare belongs there and reaches file names without an edit here.
 */
#include "fs/Unicode.h"

#include "kernel/CaseFold.h"
#include "kernel/Utf.h"

namespace ppc::fs {

std::optional<std::string> utf16_to_utf8(std::u16string_view text) {
  return kernel::utf16_to_utf8(text);
}

std::optional<std::u16string> utf8_to_utf16(std::string_view text) {
  return kernel::utf8_to_utf16(text);
}

char16_t fold_case(char16_t unit) { return kernel::fold_case(unit); }

std::u16string fold_case(std::u16string_view text) { return kernel::fold_case(text); }

bool equal_ignoring_case(std::u16string_view a, std::u16string_view b) {
  return kernel::equal_folded(a, b);
}

}  // namespace ppc::fs
