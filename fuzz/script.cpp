// The scenario script reader: tokens, quotes and comments, the command lookup, durations, and
// the registry keys and value data that `reg set` and `expect reg` lines carry. Every line read
// back from its tokens (each quoted again) gives the same tokens, and a message about a line
// never grows with the line.
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzCheck.h"
#include "RegistryText.h"
#include "Script.h"
#include "ScriptRunner.h"

namespace {

std::string quoted(const std::string& token) {
  std::string out = "\"";
  for (char c : token) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

void check_line(const handset::ScriptLine& line) {
  FUZZ_CHECK(!line.tokens.empty(), "a line without tokens is dropped");
  std::string again;
  for (const std::string& token : line.tokens) again += quoted(token) + " ";
  std::vector<handset::ScriptLine> lines;
  std::string error;
  FUZZ_CHECK(handset::parse_script(again, lines, error), "quoted tokens read back");
  FUZZ_CHECK(lines.size() == 1 && lines[0].tokens == line.tokens,
             "quoted tokens read back as the same tokens");
  FUZZ_CHECK(handset::quote_short(line.text).size() <= 80 + 40, "a quoted line stays short");

  std::size_t name_tokens = 0;
  const handset::CommandSpec* command = handset::script_commands().find(line, name_tokens);
  FUZZ_CHECK(command == nullptr || (name_tokens >= 1 && name_tokens <= line.tokens.size()),
             "a command's name is a prefix of the line");

  for (const std::string& token : line.tokens) {
    if (auto ms = handset::parse_duration(token)) {
      FUZZ_CHECK(*ms <= 100'000'000'000ull * 3'600'000, "a duration does not overflow");
    }
  }
  // reg set KEY VALUE TYPE DATA..., expect reg KEY VALUE TYPE DATA...
  const auto& t = line.tokens;
  const std::size_t at = t.size() >= 2 && (t[0] == "reg" || t[0] == "expect") ? 2 : 0;
  if (at && t.size() >= at + 1) {
    if (auto key = handset::parse_key_path(t[at])) {
      FUZZ_CHECK(key->path.empty() || key->path.back() != u'\\',
                 "a key path has no trailing slash");
    }
  }
  if (at && t.size() >= at + 3) {
    (void)handset::value_name(t[at + 1]);
    const std::vector<std::string> data(t.begin() + static_cast<long>(at) + 3, t.end());
    DWORD type = 0;
    std::vector<std::uint8_t> bytes;
    const std::string problem = handset::encode_value(t[at + 2], data, type, bytes);
    FUZZ_CHECK(problem.size() < 300, "a value's error quotes the value short");
    if (problem.empty() && t[at + 2] == "dword" &&
        (data[0].rfind("0x", 0) == 0 || data[0].rfind("0X", 0) == 0)) {
      FUZZ_CHECK(data[0].size() > 2 &&
                     data[0].find_first_not_of("0123456789abcdefABCDEF", 2) == std::string::npos,
                 "a 0x dword is hex digits only");
    }
    if (problem.empty()) {
      if (type == REG_DWORD) FUZZ_CHECK(bytes.size() == 4, "a dword is four bytes");
      if (type == REG_SZ || type == REG_MULTI_SZ)
        FUZZ_CHECK(bytes.size() >= 2 && bytes.size() % 2 == 0, "a string is whole UTF-16 units");
      (void)handset::describe_value(type, bytes);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<handset::ScriptLine> lines;
  std::string error;
  if (!handset::parse_script(text, lines, error)) {
    FUZZ_CHECK(error.rfind("line ", 0) == 0, "a script error names its line");
    FUZZ_CHECK(error.size() < 200, "a script error does not repeat its line");
    return 0;
  }
  int previous = 0;
  for (const handset::ScriptLine& line : lines) {
    FUZZ_CHECK(line.number > previous, "lines keep their order");
    previous = line.number;
    check_line(line);
  }
  // Any stored data reads as a message, whatever its type and length.
  if (size >= 1) {
    const std::vector<std::uint8_t> bytes(data + 1, data + size);
    (void)handset::describe_value(data[0] % 12, bytes);
  }
  return 0;
}
