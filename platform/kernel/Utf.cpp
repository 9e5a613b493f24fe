/*
 * Converts between UTF-8, UTF-16 and little-endian bytes. The strict conversions return nullopt at
 * the first malformed sequence, while the lossy ones put U+FFFD in its place and go on. The UTF-8
 * readers share decode_utf8, and the UTF-8 writers share for_each_point and append_utf8.
 */
#include "kernel/Utf.h"

namespace ppc::kernel {
namespace {

bool is_high_surrogate(char32_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool is_low_surrogate(char32_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// Expects a valid code point, which the callers ensure. U+20AC takes the three-byte branch and
// becomes E2 82 AC.
void append_utf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// Walks UTF-16 code points; an unpaired surrogate is reported as such.
template <typename OnPoint>
bool for_each_point(std::u16string_view text, OnPoint on_point) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    if (is_high_surrogate(c) && i + 1 < text.size() && is_low_surrogate(text[i + 1])) {
      // Each half carries ten bits above a base of 0x10000: D83D DE00 gives 0x10000 + 0xF400 +
      // 0x200 = 0x1F600.
      c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    } else if (is_high_surrogate(c) || is_low_surrogate(c)) {
      // The callback decides whether an unpaired surrogate ends the walk; its result is ignored
      // for valid points.
      if (!on_point(c, false)) return false;
      continue;
    }
    on_point(c, true);
  }
  return true;
}

}  // namespace

// pos must lie inside the text. It advances only on success, so after a failure the caller still
// knows where the bad sequence starts.
std::optional<char32_t> decode_utf8(std::string_view text, std::size_t& pos) {
  const auto lead = static_cast<unsigned char>(text[pos]);
  char32_t c;
  std::size_t length;
  if (lead < 0x80) {
    ++pos;
    // Leads C0 and C1 are left out because they could only encode values below 0x80 in two bytes,
    // which is why the overlong test below needs no case for length 2. Bytes 80 to BF are
    // continuations and cannot lead.
    return lead;
  } else if (lead >= 0xC2 && lead <= 0xDF) {
    c = lead & 0x1F;
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    c = lead & 0x0F;
    length = 3;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    c = lead & 0x07;
    length = 4;
  } else {
    return std::nullopt;
  }
  // Subtracting from the size catches a sequence cut off by the end of the text before its bytes
  // are read.
  if (length > text.size() - pos) return std::nullopt;
  for (std::size_t k = 1; k < length; ++k) {
    const auto next = static_cast<unsigned char>(text[pos + k]);
    if ((next & 0xC0) != 0x80) return std::nullopt;
    c = (c << 6) | (next & 0x3F);
  }
  const bool overlong = (length == 3 && c < 0x800) || (length == 4 && c < 0x10000);
  // E0 80 80 is overlong, F4 90 80 80 would be 0x110000, beyond the last code point, and ED A0 80
  // would be the surrogate D800.
  if (overlong || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return std::nullopt;
  pos += length;
  return c;
}

// i must be a valid index. units tells the caller how far to advance: 2 for a surrogate pair,
// otherwise 1, also when an unpaired surrogate is replaced.
char32_t decode_utf16(std::u16string_view text, std::size_t i, std::size_t& units) {
  const char16_t c = text[i];
  if (is_high_surrogate(c) && i + 1 < text.size() && is_low_surrogate(text[i + 1])) {
    units = 2;
    return 0x10000 + ((static_cast<char32_t>(c) - 0xD800) << 10) + (text[i + 1] - 0xDC00);
  }
  units = 1;
  return is_high_surrogate(c) || is_low_surrogate(c) ? 0xFFFD : c;
}

bool append_utf16(std::u16string& out, char32_t c) {
  if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return false;
  if (c >= 0x10000) {
    // Removing the base leaves twenty bits to split in half: 0x1F600 becomes 0xF600, giving D83D
    // and DE00.
    c -= 0x10000;
    out += static_cast<char16_t>(0xD800 + (c >> 10));
    out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
  } else {
    out += static_cast<char16_t>(c);
  }
  return true;
}

std::optional<std::u16string> utf8_to_utf16(std::string_view text) {
  std::u16string out;
  // UTF-16 never needs more units than UTF-8 has bytes, so the string does not have to grow again.
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    if (lead < 0x80) {  // the common case, without the call
      out += static_cast<char16_t>(lead);
      ++i;
      continue;
    }
    const auto c = decode_utf8(text, i);
    if (!c) return std::nullopt;
    // The result can be ignored, since decode_utf8 yields only code points that append_utf16
    // accepts.
    append_utf16(out, *c);
  }
  return out;
}

std::u16string utf8_to_utf16_lossy(std::string_view text) {
  std::u16string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    if (const auto c = decode_utf8(text, i)) {
      append_utf16(out, *c);
    } else {
      out += u'\uFFFD';
      // Skipping a single byte guarantees progress and retries at the next one, so a truncated E2
      // 82 produces two replacement characters.
      ++i;
    }
  }
  return out;
}

bool is_valid_utf8(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size())
    if (!decode_utf8(text, i)) return false;
  return true;
}

std::optional<std::string> utf16_to_utf8(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  const bool faithful = for_each_point(text, [&](char32_t c, bool valid) {
    if (!valid) return false;
    append_utf8(out, c);
    return true;
  });
  // The walk stopped at an unpaired surrogate, so the partial output is discarded.
  if (!faithful) return std::nullopt;
  return out;
}

std::string utf16_to_utf8_lossy(std::u16string_view text) {
  std::string out;
  for_each_point(text, [&](char32_t c, bool valid) {
    append_utf8(out, valid ? c : 0xFFFD);
    return true;
  });
  return out;
}

std::vector<std::uint8_t> to_utf16le(std::u16string_view text) {
  std::vector<std::uint8_t> bytes;
  bytes.reserve(text.size() * 2);
  for (char16_t c : text) {
    // Bytes are split by value, low one first, so the result does not depend on the host's byte
    // order.
    bytes.push_back(static_cast<std::uint8_t>(c & 0xFF));
    bytes.push_back(static_cast<std::uint8_t>(c >> 8));
  }
  return bytes;
}

std::u16string from_utf16le(const std::uint8_t* bytes, std::size_t size) {
  std::u16string text;
  text.reserve(size / 2);
  // An odd last byte is dropped: a size of 5 gives two units.
  for (std::size_t i = 0; i + 1 < size; i += 2) {
    text += static_cast<char16_t>(bytes[i] | (bytes[i + 1] << 8));
  }
  return text;
}

}  // namespace ppc::kernel
