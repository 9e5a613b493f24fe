#include <cstdio>
#include <optional>

#include "registry/RegText.h"
#include "kernel/Utf.h"

namespace ppc::registry {
namespace {

constexpr std::size_t kLineWidth = 80;

Status unwritable(const std::string& what) {
  return {ERROR_INVALID_DATA, "cannot write as .reg text: " + what};
}

std::string escape(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == '\\' || c == '"') out += '\\';
    out += c;
  }
  return out;
}

// The UTF-8 of a name, if a .reg line can hold it (a line break would end the line).
std::optional<std::string> line_safe_utf8(std::u16string_view text) {
  if (text.find_first_of(u"\r\n") != std::u16string_view::npos) return std::nullopt;
  return kernel::utf16_to_utf8(text);
}

// The text of a REG_SZ that a plain "string" reproduces byte for byte: UTF-16 with exactly
// one terminator at the end.
std::optional<std::string> plain_string(const std::vector<std::uint8_t>& data) {
  if (data.size() < 2 || data.size() % 2 != 0) return std::nullopt;
  std::u16string text = kernel::from_utf16le(data.data(), data.size());
  if (text.back() != u'\0') return std::nullopt;
  text.pop_back();
  if (text.find(u'\0') != std::u16string::npos) return std::nullopt;
  return line_safe_utf8(text);
}

void append_hex_list(std::string& out, std::string line, const std::vector<std::uint8_t>& data) {
  static constexpr char kDigits[] = "0123456789abcdef";
  for (std::size_t i = 0; i < data.size(); ++i) {
    std::string item{kDigits[data[i] >> 4], kDigits[data[i] & 0xF]};
    if (i + 1 < data.size()) item += ',';
    // Wrap before the line (with its continuation backslash) would pass the width.
    if (line.size() + item.size() + 1 > kLineWidth && line.size() > 2) {
      out += line;
      out += "\\\n";
      line = "  ";
    }
    line += item;
  }
  out += line;
  out += '\n';
}

Status append_value(std::string& out, const Key& key, const Value& value, const Hive& hive) {
  std::string line;
  if (value.name.empty()) {
    line = "@=";
  } else {
    auto name = line_safe_utf8(value.name);
    if (!name) {
      return unwritable("a value name in " + kernel::utf16_to_utf8_lossy(hive.path_of(key)) +
                        " has a line break or an unpaired surrogate");
    }
    line = "\"" + escape(*name) + "\"=";
  }
  if (value.type == REG_SZ) {
    if (auto text = plain_string(value.data)) {
      out += line + "\"" + escape(*text) + "\"\n";
      return {};
    }
  }
  if (value.type == REG_DWORD && value.data.size() == 4) {
    const std::uint32_t number = value.data[0] | (value.data[1] << 8) | (value.data[2] << 16) |
                                 (static_cast<std::uint32_t>(value.data[3]) << 24);
    char digits[9];
    std::snprintf(digits, sizeof digits, "%08x", number);
    out += line + "dword:" + digits + "\n";
    return {};
  }
  if (value.type == REG_BINARY) {
    append_hex_list(out, line + "hex:", value.data);
  } else {
    char type[16];
    std::snprintf(type, sizeof type, "hex(%x):", static_cast<unsigned>(value.type));
    append_hex_list(out, line + type, value.data);
  }
  return {};
}

Status append_subtree(std::string& out, const Hive& hive, const Key& top) {
  std::vector<const Key*> pending{&top};
  while (!pending.empty()) {
    const Key* key = pending.back();
    pending.pop_back();
    // A root always exists, so its line is only needed to hold its values.
    if (!key->is_root() || !key->values().empty()) {
      const std::u16string path = hive.path_of(*key);
      auto path_text = line_safe_utf8(path);
      if (!path_text) {
        return unwritable("the key " + kernel::utf16_to_utf8_lossy(path) +
                          " has a line break or an unpaired surrogate in its name");
      }
      out += "[" + *path_text + "]\n";
      for (const auto& value : key->values()) {
        if (Status status = append_value(out, *key, *value, hive); !status.ok()) return status;
      }
      out += '\n';
    }
    // Depth first in enumeration order: push children last to first.
    for (auto it = key->children().rbegin(); it != key->children().rend(); ++it) {
      pending.push_back(it->get());
    }
  }
  return {};
}

}  // namespace

Result<std::string> format_reg(const Hive& hive, std::span<const Key* const> tops) {
  std::string out = "REGEDIT4\n\n";
  for (const Key* top : tops) {
    if (Status status = append_subtree(out, hive, *top); !status.ok()) return status;
  }
  return out;
}

}  // namespace ppc::registry
