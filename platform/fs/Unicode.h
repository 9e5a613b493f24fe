// Text conversions between the device's UTF-16 names and the host's UTF-8 names, and the case
// folding that makes device names case-insensitive. Conversions are strict: a lone surrogate or
// a malformed UTF-8 sequence is refused rather than replaced, so that two different names can
// never convert to the same one.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace ppc::fs {

std::optional<std::string> utf16_to_utf8(std::u16string_view text);
std::optional<std::u16string> utf8_to_utf16(std::string_view text);

// File names fold as every other device name does (kernel/CaseFold.h).
char16_t fold_case(char16_t unit);

std::u16string fold_case(std::u16string_view text);
bool equal_ignoring_case(std::u16string_view a, std::u16string_view b);

}  // namespace ppc::fs
