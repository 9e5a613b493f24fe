// Scenario scripts: plain text, one command a line, `#` starts a comment, tokens separated by
// blanks, a token with blanks in double quotes (`""` is empty). The runner executes the
// commands against a device in virtual time and stops at the first failing line.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace handset {

struct ScriptLine {
  int number = 0;
  std::vector<std::string> tokens;
  std::string text;
};

// Splits a script into lines of tokens. Returns false with `error` ("line N: ...") on an
// unterminated quote.
bool parse_script(const std::string& text, std::vector<ScriptLine>& lines, std::string& error);

// A piece of outside text for a message: the text itself when it is short, else its first
// `most` bytes and how many more there were, so that a huge line is not echoed whole.
std::string quote_short(std::string_view text, std::size_t most = 80);

// The longest `wait` (and `boot --for`): a week of virtual time. A longer one is a typo.
inline constexpr std::uint64_t kMaxWaitMs = 7ull * 24 * 3'600'000;

// "500ms", "8s", "2m", "1h" (and a plain number of milliseconds).
std::optional<std::uint64_t> parse_duration(const std::string& text);

class ScriptContext;

// A command handler: returns an empty string on success, else the reason the line failed
// (a mistake in the line or an expectation that did not hold).
using CommandHandler = std::function<std::string(ScriptContext&, const ScriptLine&)>;

struct CommandSpec {
  std::string name;   // first token(s), e.g. "reg set" or "expect reg"
  std::string usage;  // shown when the line is wrong
  CommandHandler handler;
};

class CommandTable {
 public:
  void add(CommandSpec spec);
  // The command whose name matches the longest prefix of the line's tokens.
  const CommandSpec* find(const ScriptLine& line, std::size_t& name_tokens) const;
  std::vector<std::string> names() const;

 private:
  std::vector<CommandSpec> commands_;
};

}  // namespace handset
