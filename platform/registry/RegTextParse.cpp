/*
 * Parses .reg text in a single pass into key and value entries, without looking at the registry.
 * Lines hands out one line at a time, and Parser::run() checks the header, skips blanks and
 * comments, and passes each remaining line to the key or value parser. Both append to entries_ in
 * text order, which matters because a value entry does not name its key and belongs to the key
 * entry before it. A hex list may pull further lines from the same Lines object, and the first
 * error ends the parse.
 */
#include <charconv>
#include <optional>

#include "kernel/CaseFold.h"
#include "registry/Keys.h"
#include "registry/RegText.h"
#include "kernel/Utf.h"

namespace ppc::registry {
namespace {

constexpr std::string_view kBlanks = " \t";

std::string_view trim_left(std::string_view s) {
  const auto start = s.find_first_not_of(kBlanks);
  return start == std::string_view::npos ? std::string_view{} : s.substr(start);
}

std::string_view trim_right(std::string_view s) {
  const auto end = s.find_last_not_of(kBlanks);
  return end == std::string_view::npos ? std::string_view{} : s.substr(0, end + 1);
}

std::string_view trim(std::string_view s) { return trim_right(trim_left(s)); }

// Only `s` is folded, and only in ASCII, so `prefix` must be given in lower case.
bool starts_with_nocase(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    const char a = s[i] >= 'A' && s[i] <= 'Z' ? static_cast<char>(s[i] + 32) : s[i];
    if (a != prefix[i]) return false;
  }
  return true;
}

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The limit of 8 digits keeps the shifts within 32 bits. "1f" goes from 1 to 1 * 16 + 15 = 31; an
// empty string is refused rather than read as 0.
std::optional<std::uint32_t> parse_hex_number(std::string_view digits) {
  if (digits.empty() || digits.size() > 8) return std::nullopt;
  std::uint32_t value = 0;
  for (char c : digits) {
    const int d = hex_digit(c);
    if (d < 0) return std::nullopt;
    value = (value << 4) | static_cast<std::uint32_t>(d);
  }
  return value;
}

// The lines of the text, with their 1-based numbers, without line terminators.
class Lines {
 public:
  explicit Lines(std::string_view text) : text_(text) {}

  // The end is marked by a position one past the size, because a position equal to the size still
  // yields a last, empty line: "a\n" gives "a" and then "". Empty text likewise gives one empty
  // line, numbered 1.
  bool next(std::string_view& line, std::size_t& number) {
    if (position_ > text_.size()) return false;
    const auto end = text_.find('\n', position_);
    line = text_.substr(position_,
                        end == std::string_view::npos ? std::string_view::npos : end - position_);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    position_ = end == std::string_view::npos ? text_.size() + 1 : end + 1;
    number = ++count_;
    return true;
  }

 private:
  std::string_view text_;
  std::size_t position_ = 0;
  std::size_t count_ = 0;
};

class Parser {
 public:
  explicit Parser(std::string_view text) : lines_(text) {}

  Result<std::vector<RegEntry>> run();

 private:
  Status fail(std::size_t line, const std::string& what) const {
    return {ERROR_BAD_FORMAT, "line " + std::to_string(line) + ": " + what};
  }
  Status parse_key_line(std::string_view line, std::size_t number);
  Status parse_value_line(std::string_view line, std::size_t number);
  // Reads a quoted string at the start of `s` (which starts with the quote) and advances past it.
  Status parse_quoted(std::string_view& s, std::size_t number, std::u16string& out) const;
  Status parse_hex_list(std::string_view list, std::size_t number,
                        std::vector<std::uint8_t>& out) const;

  Lines lines_;
  std::vector<RegEntry> entries_;
  // True while value lines are allowed: set by a line that creates a key, cleared by one that
  // deletes a key.
  bool in_key_ = false;
};

Result<std::vector<RegEntry>> Parser::run() {
  std::string_view line;
  std::size_t number = 0;
  bool header_seen = false;
  while (lines_.next(line, number)) {
    // A byte order mark is dropped before the line is looked at, or the header comparison below
    // would fail on it.
    if (number == 1 && line.substr(0, 3) == "\xEF\xBB\xBF") line.remove_prefix(3);
    if (number == 1 && (line.substr(0, 2) == "\xFF\xFE" || line.substr(0, 2) == "\xFE\xFF")) {
      return fail(number, "the text is UTF-16; .reg text is read as UTF-8");
    }
    const std::string_view content = trim(line);
    if (content.empty() || content.front() == ';') continue;
    if (!header_seen) {
      if (content != "REGEDIT4" && content != "Windows Registry Editor Version 5.00") {
        return fail(number, "expected the header line REGEDIT4");
      }
      header_seen = true;
      continue;
    }
    Status status;
    if (content.front() == '[') {
      status = parse_key_line(content, number);
    } else if (content.front() == '"' || content.front() == '@') {
      // Trailing blanks are left on here; parse_value_line trims what remains of each value form
      // itself.
      status = parse_value_line(trim_left(line), number);
    } else {
      status = fail(number, "expected a [key] line or a \"name\"=value line");
    }
    if (!status.ok()) return status;
  }
  if (!header_seen) return fail(number == 0 ? 1 : number, "expected the header line REGEDIT4");
  // The entries are moved out, so a Parser serves for one run.
  return std::move(entries_);
}

// Expects a trimmed line that starts with '['. "[-HKCU\Software\Old]" becomes a removal with the
// root's id and the path "Software\Old". The rest of the path is not checked for empty or overlong
// names here; that happens when the entry is planned.
Status Parser::parse_key_line(std::string_view line, std::size_t number) {
  if (line.back() != ']') return fail(number, "a key line must end with ']'");
  std::string_view inner = line.substr(1, line.size() - 2);
  RegKeyEntry entry;
  entry.line = number;
  if (!inner.empty() && inner.front() == '-') {
    entry.remove = true;
    inner.remove_prefix(1);
  }
  auto path = kernel::utf8_to_utf16(inner);
  if (!path) return fail(number, "the key name is not valid UTF-8");
  // No program could name such a key: the platform's names end at their first NUL.
  if (path->find(u'\0') != std::u16string::npos)
    return fail(number, "a key name cannot hold a NUL character");
  // Nor could an export write it back: a line break in a name would end its line.
  if (path->find(u'\r') != std::u16string::npos)
    return fail(number, "a key name cannot hold a line break");
  const auto separator = path->find(u'\\');
  // Without a backslash `separator` is npos, and the whole text is taken as the root's name.
  const std::u16string_view root_name = std::u16string_view(*path).substr(0, separator);
  const RootInfo* root = find_root_by_name(root_name);
  if (root == nullptr) {
    return fail(number, "unknown root key \"" + kernel::utf16_to_utf8_lossy(root_name) + "\"");
  }
  entry.root = root->id;
  if (separator != std::u16string::npos) entry.path = path->substr(separator + 1);
  // The path is also empty for "[-HKCU\]", so that spelling is refused as well.
  if (entry.remove && entry.path.empty()) return fail(number, "a root key cannot be deleted");
  in_key_ = !entry.remove;
  entries_.push_back(std::move(entry));
  return {};
}

// Escapes are resolved on the raw bytes before decoding, which works because a backslash or quote
// byte never occurs inside a multi-byte UTF-8 sequence. `s` and `out` change only on success, and
// `s` is then left just after the closing quote.
Status Parser::parse_quoted(std::string_view& s, std::size_t number, std::u16string& out) const {
  std::string bytes;
  std::size_t i = 1;
  for (; i < s.size() && s[i] != '"'; ++i) {
    if (s[i] == '\\') {
      if (i + 1 >= s.size() || (s[i + 1] != '\\' && s[i + 1] != '"')) {
        return fail(number, "only \\\\ and \\\" may follow a backslash in a quoted string");
      }
      // Steps onto the escaped character so that the loop condition never sees it; otherwise \"
      // would end the string.
      ++i;
    }
    bytes += s[i];
  }
  if (i >= s.size()) return fail(number, "a quoted string is not closed");
  auto text = kernel::utf8_to_utf16(bytes);
  if (!text) return fail(number, "a quoted string is not valid UTF-8");
  out = std::move(*text);
  s.remove_prefix(i + 1);
  return {};
}

// An empty list is valid and adds no bytes, so "hex:" alone stores an empty value. For "01,02,"
// the last round starts at the end of the list, finds an empty item and stops with two bytes; ","
// alone fails, since its first item is empty.
Status Parser::parse_hex_list(std::string_view list, std::size_t number,
                              std::vector<std::uint8_t>& out) const {
  list = trim(list);
  if (list.empty()) return {};
  std::size_t start = 0;
  while (start <= list.size()) {
    auto comma = list.find(',', start);
    const bool last = comma == std::string_view::npos;
    const std::string_view item =
        trim(list.substr(start, last ? std::string_view::npos : comma - start));
    if (item.empty()) {
      // One trailing comma is tolerated; an empty item elsewhere is a typo.
      if (last && start > 0) break;
      return fail(number, "empty item in a hex list");
    }
    if (item.size() > 2 || hex_digit(item[0]) < 0 || (item.size() == 2 && hex_digit(item[1]) < 0)) {
      return fail(number, "\"" + std::string(item) + "\" is not a hex byte");
    }
    // The check above leaves one or two hex digits, so parse_hex_number has a number to return
    // here.
    out.push_back(static_cast<std::uint8_t>(*parse_hex_number(item)));
    if (last) break;
    start = comma + 1;
  }
  return {};
}

// Reads the name, then the '=', then picks the value form by how the rest begins. Errors carry the
// number of the line the value starts on, even when the fault is in a continued hex list.
Status Parser::parse_value_line(std::string_view line, std::size_t number) {
  if (!in_key_) return fail(number, "a value line must follow a [key] line");
  RegValueEntry entry;
  entry.line = number;
  std::string_view rest = line;
  if (rest.front() == '@') {
    rest.remove_prefix(1);
  } else if (Status status = parse_quoted(rest, number, entry.name); !status.ok()) {
    return status;
  }
  if (entry.name.size() > kMaxValueNameLength) return fail(number, "the value name is too long");
  if (entry.name.find(u'\0') != std::u16string::npos)
    return fail(number, "a value name cannot hold a NUL character");
  // Only '\r' needs a test, because Lines splits at every '\n' and none can reach a name.
  if (entry.name.find(u'\r') != std::u16string::npos)
    return fail(number, "a value name cannot hold a line break");
  rest = trim_left(rest);
  if (rest.empty() || rest.front() != '=') return fail(number, "expected '=' after the value name");
  rest = trim_left(rest.substr(1));

  // The loose prefix sends every hex form through the joining step first; which form it is gets
  // decided on the joined text.
  if (starts_with_nocase(rest, "hex")) {
    // A hex list may continue over the following lines, each ending in a backslash.
    std::string joined;
    std::string_view piece = trim_right(rest);
    while (!piece.empty() && piece.back() == '\\') {
      joined.append(piece.substr(0, piece.size() - 1));
      std::string_view next;
      std::size_t next_number = 0;
      // Takes the line from the same reader as run(), so a continuation line is not parsed again
      // as a line of its own. A blank one ends the list.
      if (!lines_.next(next, next_number))
        return fail(number, "the hex list continues past the end");
      piece = trim(next);
    }
    joined.append(piece);
    std::string_view data = joined;
    if (starts_with_nocase(data, "hex:")) {
      entry.type = REG_BINARY;
      data.remove_prefix(4);
    } else if (starts_with_nocase(data, "hex(")) {
      // In "hex(7):41,00" the "):" is at 5, so the digits are the one character at 4, and dropping
      // 5 + 2 characters leaves "41,00". The type is hexadecimal: hex(10) means type 16.
      const auto close = data.find("):");
      const auto type = close == std::string_view::npos
                            ? std::nullopt
                            : parse_hex_number(data.substr(4, close - 4));
      if (!type) return fail(number, "expected hex(N): with a hex type number");
      entry.type = *type;
      data.remove_prefix(close + 2);
    } else {
      return fail(number, "expected hex: or hex(N):");
    }
    if (Status status = parse_hex_list(data, number, entry.data); !status.ok()) return status;
  } else if (starts_with_nocase(rest, "dword:")) {
    const auto value = parse_hex_number(trim(rest.substr(6)));
    if (!value) return fail(number, "expected dword: with up to 8 hex digits");
    entry.type = REG_DWORD;
    // Stores the low byte first: dword:0000000a becomes 0a 00 00 00.
    for (int shift = 0; shift < 32; shift += 8) {
      entry.data.push_back(static_cast<std::uint8_t>(*value >> shift));
    }
  } else if (!rest.empty() && rest.front() == '"') {
    std::u16string text;
    if (Status status = parse_quoted(rest, number, text); !status.ok()) return status;
    if (!trim(rest).empty()) return fail(number, "unexpected text after the closing quote");
    entry.type = REG_SZ;
    // The terminator is part of the stored data, so "" becomes two zero bytes rather than no data.
    text.push_back(u'\0');
    entry.data = kernel::to_utf16le(text);
  } else if (trim(rest) == "-") {
    entry.remove = true;
  } else {
    return fail(number, "expected a \"string\", dword:, hex:, hex(N): or - after '='");
  }
  entries_.push_back(std::move(entry));
  return {};
}

}  // namespace

Result<std::vector<RegEntry>> parse_reg(std::string_view text) { return Parser(text).run(); }

}  // namespace ppc::registry
