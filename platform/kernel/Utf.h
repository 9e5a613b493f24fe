// The device's one text module for encodings: conversions between the device's UTF-16 text and
// the host's UTF-8 (file names, .reg text, traces, messages, web forms, resource sources), and
// the UTF-16LE byte form the registry stores. The strict conversions refuse anything that would
// not convert back to the same units (unpaired surrogates, malformed, overlong or truncated
// UTF-8), so a caller can tell a faithful conversion from a lossy one. The file depends on the
// standard library only, so that host tools (the resource compiler) build it too. Case folding
// is kernel/CaseFold.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ppc::kernel {

std::optional<std::u16string> utf8_to_utf16(std::string_view text);
std::optional<std::string> utf16_to_utf8(std::u16string_view text);
bool is_valid_utf8(std::string_view text);

// For messages and traces only: unpaired surrogates become U+FFFD; each byte of a malformed UTF-8
// sequence becomes U+FFFD.
std::string utf16_to_utf8_lossy(std::u16string_view text);
std::u16string utf8_to_utf16_lossy(std::string_view text);
// The short names for the same, used for literals, traces and reports.
inline std::string to_utf8(std::u16string_view text) { return utf16_to_utf8_lossy(text); }
inline std::u16string to_utf16(std::string_view text) { return utf8_to_utf16_lossy(text); }

// One character of UTF-8 at text[pos]: advances `pos` past it. Null, with `pos` unchanged, for a
// malformed, overlong, surrogate or truncated sequence.
std::optional<char32_t> decode_utf8(std::string_view text, std::size_t& pos);
// The character starting at text[i] and the number of units it takes (1 or 2); an unpaired
// surrogate is U+FFFD, one unit.
char32_t decode_utf16(std::u16string_view text, std::size_t i, std::size_t& units);
// Appends a character as one or two UTF-16 units. False, appending nothing, for a value that is
// no character (a surrogate half, or past U+10FFFF).
bool append_utf16(std::u16string& out, char32_t code_point);

std::vector<std::uint8_t> to_utf16le(std::u16string_view text);
// `size` must be even.
std::u16string from_utf16le(const std::uint8_t* bytes, std::size_t size);

}  // namespace ppc::kernel
