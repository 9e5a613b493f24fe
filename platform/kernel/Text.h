// Small text helpers shared by the platform: the case folding the handset uses for names
// (paths, registry names, window classes, object names) and UTF conversions.
#pragma once

#include <string>
#include <string_view>

#include "kernel/Trace.h"

namespace ppc::kernel {

// Simple case folding: ASCII, Latin-1, Latin Extended-A, Greek and Cyrillic upper to lower.
char16_t fold_char(char16_t c);
std::u16string fold_case(std::u16string_view text);
bool equal_folded(std::u16string_view a, std::u16string_view b);

// A NUL-terminated UTF-16 string, empty for null.
std::u16string from_wide(const char16_t* text);

}  // namespace ppc::kernel
