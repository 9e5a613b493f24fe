// Conversions between the device's UTF-16 text and the host's UTF-8 (file names, .reg text,
// traces, messages), and the UTF-16LE byte form the registry stores. The strict conversions refuse
// anything that would not convert back to the same units (unpaired surrogates, malformed or
// overlong UTF-8), so a caller can tell a faithful conversion from a lossy one.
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
// For messages only: unpaired surrogates become U+FFFD.
std::string utf16_to_utf8_lossy(std::u16string_view text);

std::vector<std::uint8_t> to_utf16le(std::u16string_view text);
// `size` must be even.
std::u16string from_utf16le(const std::uint8_t* bytes, std::size_t size);

}  // namespace ppc::kernel
