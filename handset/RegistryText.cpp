/*
 * Translates between the text people write for registry data and the bytes the registry stores.
 * One direction splits a key into root and path and encodes typed data as little-endian bytes; the
 * other renders stored bytes as text. The encoder is strict and answers mistakes with an error
 * text, while the renderer accepts malformed data and shows its raw bytes where plain text would
 * hide something. No state is kept between calls. A change to one direction usually needs its
 * counterpart in the other.
 */
#include "RegistryText.h"

#include <cstdio>

#include "Script.h"
#include "kernel/Text.h"

namespace handset {

std::optional<KeyPath> parse_key_path(const std::string& text) {
  const std::u16string wide = ppc::kernel::to_utf16(text);
  const auto slash = wide.find(u'\\');
  const std::u16string root_name = wide.substr(0, slash);
  const auto* root = ppc::registry::find_root_by_name(root_name);
  if (!root) return std::nullopt;
  KeyPath key{root->root, slash == std::u16string::npos ? u"" : wide.substr(slash + 1)};
  while (!key.path.empty() && key.path.back() == u'\\') key.path.pop_back();
  return key;
}

// Because @ is taken for the default value, a value whose real name is @ cannot be addressed.
std::u16string value_name(const std::string& text) {
  return text == "@" ? std::u16string() : ppc::kernel::to_utf16(text);
}

namespace {

// Writes each UTF-16 unit low byte first and then a two-byte zero terminator: "A" becomes 41 00 00
// 00. Empty text still yields the terminator.
void append_utf16(std::vector<std::uint8_t>& bytes, const std::u16string& text) {
  for (char16_t c : text) {
    bytes.push_back(static_cast<std::uint8_t>(c & 0xFF));
    bytes.push_back(static_cast<std::uint8_t>(c >> 8));
  }
  bytes.push_back(0);
  bytes.push_back(0);
}

}  // namespace

// An empty result means success. On an error, reg_type and bytes may be untouched or half filled,
// so callers must check the text before using them. Type names are matched in lower case only.
std::string encode_value(const std::string& type, const std::vector<std::string>& data,
                         DWORD& reg_type, std::vector<std::uint8_t>& bytes) {
  bytes.clear();
  if (type == "sz" || type == "expand_sz") {
    if (data.size() != 1) return type + " takes one string";
    reg_type = type == "sz" ? REG_SZ : REG_EXPAND_SZ;
    append_utf16(bytes, ppc::kernel::to_utf16(data[0]));
    return "";
  }
  if (type == "dword") {
    if (data.size() != 1) return "dword takes one number";
    const std::string& t = data[0];
    try {
      std::size_t used = 0;
      long long v;
      if (t.rfind("0x", 0) == 0 || t.rfind("0X", 0) == 0) {
        // The conversion would also take a blank, a sign or a second 0x after the 0x ("0x-1" as
        // 0xffffffff).
        if (t.size() == 2 || t.find_first_not_of("0123456789abcdefABCDEF", 2) != std::string::npos)
          return "not a number: \"" + quote_short(t) + "\"";
        v = static_cast<long long>(std::stoull(t.substr(2), &used, 16));
        // The parser saw the text without its prefix, so the two characters are added back before
        // the length check: for 0x1F, used goes from 2 to 4, the full size.
        used += 2;
      } else {
        v = std::stoll(t, &used, 10);
      }
      if (used != t.size()) return "not a number: \"" + quote_short(t) + "\"";
      // The range spans signed and unsigned notation, so -1 and 4294967295 are both accepted and
      // both stored as ff ff ff ff.
      if (v < -2147483648LL || v > 0xFFFFFFFFLL)
        return "not a 32-bit number: \"" + quote_short(t) + "\"";
      const auto u = static_cast<std::uint32_t>(v);
      reg_type = REG_DWORD;
      // The low byte goes first: 0x12345678 is stored as 78 56 34 12.
      for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(u >> (8 * i)));
      return "";
    } catch (...) {
      return "not a number: \"" + quote_short(t) + "\"";
    }
  }
  if (type == "binary") {
    reg_type = REG_BINARY;
    std::string hex;
    // Commas and blanks are dropped and the tokens joined before pairing, so "01,02" and "01 02"
    // mean the same, and so do 01 and 02 as separate tokens. No data gives a value of zero bytes.
    for (const auto& token : data)
      for (char c : token)
        if (c != ',' && c != ' ') hex += c;
    if (hex.size() % 2) return "binary data needs two hex digits a byte";
    for (std::size_t i = 0; i < hex.size(); i += 2) {
      auto digit = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
      };
      int hi = digit(hex[i]), lo = digit(hex[i + 1]);
      if (hi < 0 || lo < 0) return "not hex: \"" + hex.substr(i, 2) + "\"";
      bytes.push_back(static_cast<std::uint8_t>(hi * 16 + lo));
    }
    return "";
  }
  if (type == "multi_sz") {
    reg_type = REG_MULTI_SZ;
    // Each string brings its own terminator and one more zero unit closes the list: a and b become
    // 61 00 00 00 62 00 00 00 00 00. An empty list is just 00 00.
    for (const auto& s : data) append_utf16(bytes, ppc::kernel::to_utf16(s));
    bytes.push_back(0);
    bytes.push_back(0);
    return "";
  }
  return "unknown value type \"" + quote_short(type) +
         "\" (sz, dword, binary, multi_sz, expand_sz)";
}

std::string describe_value(DWORD type, const std::vector<std::uint8_t>& bytes) {
  auto hex = [&] {
    std::string out;
    for (auto b : bytes) {
      char buf[4];
      std::snprintf(buf, sizeof buf, "%02x", b);
      out += out.empty() ? "" : ",";
      out += buf;
    }
    return out;
  };
  // The offsets are in bytes. The double bound keeps reads inside the data and skips a last odd
  // byte.
  auto utf16 = [&](std::size_t from, std::size_t to) {
    std::u16string s;
    for (std::size_t i = from; i + 2 <= to && i + 2 <= bytes.size(); i += 2)
      s += static_cast<char16_t>(bytes[i] | (bytes[i + 1] << 8));
    return s;
  };
  switch (type) {
    case REG_SZ:
    case REG_EXPAND_SZ: {
      const bool terminated = bytes.size() >= 2 && bytes.size() % 2 == 0 &&
                              bytes[bytes.size() - 1] == 0 && bytes[bytes.size() - 2] == 0;
      std::u16string text =
          utf16(0, terminated ? bytes.size() - 2 : bytes.size() & ~std::size_t{1});
      std::string out = std::string(type == REG_SZ ? "sz" : "expand_sz") + " \"" +
                        ppc::kernel::to_utf8(text) + "\"";
      // The raw bytes are added when the quoted text alone would mislead: 41 00 without a
      // terminator shows as sz "A" (2 bytes: 41,00).
      if (!terminated || text.find(u'\0') != std::u16string::npos)
        out += " (" + std::to_string(bytes.size()) + " bytes: " + hex() + ")";
      return out;
    }
    case REG_DWORD:
      if (bytes.size() == 4) {
        // The top byte is widened first because a byte of 80 or more, shifted by 24 as an int,
        // would not fit.
        std::uint32_t v = bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) |
                          (static_cast<std::uint32_t>(bytes[3]) << 24);
        char buf[40];
        std::snprintf(buf, sizeof buf, "dword %d (0x%08x)", static_cast<std::int32_t>(v), v);
        return buf;
      }
      return "dword of " + std::to_string(bytes.size()) + " bytes: " + hex();
    case REG_MULTI_SZ: {
      std::string out = "multi_sz";
      std::size_t start = 0;
      for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        if (bytes[i] == 0 && bytes[i + 1] == 0) {
          // A zero unit right where a string should start is the end of the list. In 61 00 00 00
          // 00 00 the zero at offset 2 ends "a" and moves start to 4, where the next zero stops
          // the loop.
          if (i == start) break;
          out += " \"" + ppc::kernel::to_utf8(utf16(start, i)) + "\"";
          start = i + 2;
        }
      }
      return out;
    }
    case REG_BINARY: return "binary " + hex();
    default: return "type " + std::to_string(type) + ": " + hex();
  }
}

}  // namespace handset
