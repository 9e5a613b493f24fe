/*
 * Converts between UTF-8 and UTF-16 strictly: malformed input gives null or false, not a
 * replacement character. utf8_to_utf16 alternates decode_utf8, which moves the shared position
 * forward, with append_utf16, which writes the units. utf16_to_utf8 does the reverse in a single
 * loop.
 */
#include "Utf.h"

namespace rescomp {

bool append_utf16(std::u16string& out, char32_t code_point) {
  if (code_point > 0x10FFFF || (code_point >= 0xD800 && code_point <= 0xDFFF)) return false;
  if (code_point < 0x10000) {
    out.push_back(static_cast<char16_t>(code_point));
  } else {
    // Splits the 20 bits left after the subtraction into two halves: U+1F600 gives v = 0xF600,
    // hence 0xD83D and 0xDE00.
    const char32_t v = code_point - 0x10000;
    out.push_back(static_cast<char16_t>(0xD800 + (v >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 + (v & 0x3FF)));
  }
  return true;
}

std::optional<char32_t> decode_utf8(std::string_view text, std::size_t& pos) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  // Read without a bounds check, so pos must be below text.size(). On failure pos stays where it
  // was.
  const unsigned char lead = byte(pos);
  int extra = 0;
  char32_t value = 0;
  char32_t minimum = 0;
  if (lead < 0x80) {
    ++pos;
    return lead;
  } else if ((lead & 0xE0) == 0xC0) {
    extra = 1;
    value = lead & 0x1F;
    minimum = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    extra = 2;
    value = lead & 0x0F;
    minimum = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    extra = 3;
    value = lead & 0x07;
    minimum = 0x10000;
  } else {
    // A continuation byte (0x80 to 0xBF) cannot start a sequence, nor can 0xF8 and above.
    return std::nullopt;
  }
  // The last byte needed is at pos + extra, so it must lie inside the text before the loop reads
  // it.
  if (pos + static_cast<std::size_t>(extra) >= text.size()) return std::nullopt;
  for (int i = 1; i <= extra; ++i) {
    const unsigned char next = byte(pos + static_cast<std::size_t>(i));
    if ((next & 0xC0) != 0x80) return std::nullopt;
    value = (value << 6) | (next & 0x3F);
  }
  // minimum rejects overlong forms: C0 80 decodes to 0, below the 0x80 that two bytes must reach.
  if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
    return std::nullopt;
  }
  pos += static_cast<std::size_t>(extra) + 1;
  return value;
}

std::optional<std::u16string> utf8_to_utf16(std::string_view text) {
  std::u16string out;
  std::size_t pos = 0;
  while (pos < text.size()) {
    auto c = decode_utf8(text, pos);
    // One bad sequence discards the whole result, so no partly converted text gets out.
    if (!c || !append_utf16(out, *c)) return std::nullopt;
  }
  return out;
}

}  // namespace rescomp

namespace rescomp {

std::optional<std::string> utf16_to_utf8(std::u16string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    if (c >= 0xD800 && c <= 0xDBFF) {
      // A high half needs a low half right after it; the size test comes first so that text[i + 1]
      // is not read past the end.
      if (i + 1 >= text.size() || text[i + 1] < 0xDC00 || text[i + 1] > 0xDFFF) return std::nullopt;
      // Undoes the split in append_utf16: 0xD83D 0xDE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
      // The extra ++i then skips the low half.
      c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    } else if (c >= 0xDC00 && c <= 0xDFFF) {
      return std::nullopt;
    }
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (c >> 6)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
      // Four bits, then six and six: U+20AC becomes E2 82 AC.
      out.push_back(static_cast<char>(0xE0 | (c >> 12)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (c >> 18)));
      out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
  return out;
}

}  // namespace rescomp
