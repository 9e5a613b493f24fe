/*
 * Collects named numbers from C++ headers by matching single lines against patterns, without
 * parsing C++. read_header follows nested includes by calling itself at the line of the include,
 * and passes each number through parse_integer to define. define keeps the place of the first
 * definition so that a conflict can point to it. find then looks through the collected names
 * before it asks platform_constant.
 */
#include "Symbols.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>

namespace rescomp {

namespace {

// Reads an optional '-', then decimal or 0x digits up to an optional suffix: "-0x10" gives -16.
// Null means no digits, a foreign character or a magnitude above 0xFFFFFFFF.
std::optional<long long> parse_integer(const std::string& text) {
  std::size_t pos = 0;
  bool negative = false;
  if (pos < text.size() && text[pos] == '-') {
    negative = true;
    ++pos;
  }
  int base = 10;
  if (text.compare(pos, 2, "0x") == 0 || text.compare(pos, 2, "0X") == 0) {
    base = 16;
    pos += 2;
  }
  if (pos >= text.size()) return std::nullopt;
  unsigned long long value = 0;
  for (; pos < text.size(); ++pos) {
    const char c = text[pos];
    if (c == 'u' || c == 'U') break;  // an unsigned suffix
    int v = -1;
    if (c >= '0' && c <= '9') v = c - '0';
    if (base == 16 && c >= 'a' && c <= 'f') v = c - 'a' + 10;
    if (base == 16 && c >= 'A' && c <= 'F') v = c - 'A' + 10;
    if (v < 0) return std::nullopt;
    value = value * static_cast<unsigned>(base) + static_cast<unsigned>(v);
    // Checked after each digit, so the 64-bit value cannot wrap however long the number is. The
    // limit applies before the sign, allowing -4294967295 to 4294967295.
    if (value > 0xFFFFFFFFull) return std::nullopt;
  }
  return negative ? -static_cast<long long>(value) : static_cast<long long>(value);
}

}  // namespace

void Symbols::define(const std::string& name, long long value, const SourcePlace& place) {
  // try_emplace leaves an existing entry untouched, so repeating a name with the same value is
  // accepted and the first place stays on record.
  auto [it, added] = own_.try_emplace(name, Definition{value, place});
  if (!added && it->second.value != value) {
    throw SourceError(place, "'" + name + "' is already " + std::to_string(it->second.value) +
                                 " (" + it->second.place.file + ":" +
                                 std::to_string(it->second.place.line) + ")");
  }
}

void Symbols::read_header(const std::string& path, const SourcePlace& included_from,
                          const std::vector<std::string>& include_dirs) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path canonical = fs::weakly_canonical(path, ec);
  // Marked as read before its lines are processed, so headers that include each other end here
  // instead of recursing forever. The canonical form makes two spellings of one path count as the
  // same header; if it cannot be computed, the path as given serves as the key.
  if (!headers_read_.insert(ec ? path : canonical.string()).second) return;
  std::ifstream in(path);
  if (!in) throw SourceError(included_from, "cannot read header '" + path + "'");
  headers_.push_back(path);
  // '#include "other.h"', a comment allowed after it.
  static const std::regex include_line(R"re(^\s*#\s*include\s+"([^"]+)"\s*(?://.*)?$)re");
  // "#define NAME 42", the number possibly in parentheses, a comment allowed after it.
  static const std::regex define_line(R"(^\s*#\s*define\s+([A-Za-z_]\w*)\s+)"
                                      R"(\(?\s*(-?(?:0[xX][0-9a-fA-F]+|\d+)[uU]?)\s*\)?)"
                                      R"(\s*(?://.*)?$)");
  // "kName = 42," in an enum, or "constexpr WORD kName = 42;".
  static const std::regex constant_line(
      R"(^\s*(?:(?:inline|static|constexpr|const)\s+)*(?:[A-Za-z_][\w:]*\s+)?)"
      R"(([A-Za-z_]\w*)\s*=\s*(-?(?:0[xX][0-9a-fA-F]+|\d+)[uU]?)\s*[,;]?\s*(?://.*)?$)");
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::smatch m;
    if (std::regex_match(line, m, include_line)) {
      const std::string name = m[1].str();
      // Order decides: a file beside this header wins over one of the same name in an include
      // folder.
      std::vector<fs::path> candidates{fs::path(path).parent_path() / name};
      for (const auto& dir : include_dirs) candidates.push_back(fs::path(dir) / name);
      const auto found = std::find_if(candidates.begin(), candidates.end(), [](const fs::path& c) {
        std::error_code e;
        return fs::is_regular_file(c, e);
      });
      if (found == candidates.end())
        throw SourceError({path, number}, "cannot find '" + name +
                                              "' beside the header or in "
                                              "the include folders");
      read_header(found->lexically_normal().string(), {path, number}, include_dirs);
      continue;
    }
    // Both patterns capture the name as group 1 and the number as group 2, so one body serves
    // both: "constexpr WORD kName = 42;" gives kName and 42. A line that matches neither is
    // skipped.
    if (std::regex_match(line, m, define_line) || std::regex_match(line, m, constant_line)) {
      auto value = parse_integer(m[2].str());
      if (!value) throw SourceError({path, number}, "number out of range: " + m[2].str());
      define(m[1].str(), *value, {path, number});
    }
  }
}

std::optional<long long> Symbols::find(const std::string& name) const {
  // Looking here first lets a header's name hide a platform constant of the same name.
  if (auto it = own_.find(name); it != own_.end()) return it->second.value;
  return platform_constant(name);
}

}  // namespace rescomp
