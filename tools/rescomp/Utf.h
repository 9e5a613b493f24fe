// UTF-8 source text to the UTF-16 the resources store.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace rescomp {

// Appends `code_point` as one or two UTF-16 units. False for a value that is no character
// (a surrogate half or past U+10FFFF).
bool append_utf16(std::u16string& out, char32_t code_point);

// Decodes one UTF-8 sequence at `text[pos]` and advances `pos` past it; null for a malformed,
// overlong or truncated sequence.
std::optional<char32_t> decode_utf8(std::string_view text, std::size_t& pos);

// Whole-string conversion; null when the text is not valid UTF-8.
std::optional<std::u16string> utf8_to_utf16(std::string_view text);

}  // namespace rescomp

namespace rescomp {

// UTF-16 back to UTF-8 (file names written in the source); null for a lone surrogate.
std::optional<std::string> utf16_to_utf8(std::u16string_view text);

}  // namespace rescomp
