/*
 * Turns script text into numbered lines of tokens and finds the command each line names.
 * parse_script does the splitting, and CommandTable::find compares the resulting tokens with the
 * registered names; the chosen handler gets the whole line, name included. The helpers beside them
 * read durations and shorten outside text for messages. Nothing here touches a device, so a script
 * can be checked in full before it runs.
 */
#include "Script.h"

#include <cctype>

namespace handset {

bool parse_script(const std::string& text, std::vector<ScriptLine>& lines, std::string& error) {
  lines.clear();
  int number = 0;
  std::size_t pos = 0;
  // The `<=` lets an empty text, or the empty piece after a final newline, pass through once as a
  // blank line; the check at the bottom then ends the loop.
  while (pos <= text.size()) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    std::string raw = text.substr(pos, end - pos);
    pos = end + 1;
    ++number;
    while (!raw.empty() && raw.back() == '\r') raw.pop_back();
    ScriptLine line;
    line.number = number;
    line.text = raw;
    std::size_t i = 0;
    bool bad = false;
    while (i < raw.size()) {
      char c = raw[i];
      if (c == ' ' || c == '\t') {
        ++i;
        continue;
      }
      // A # starts a comment only where a token could begin: a#b is one token, while `a #b` is
      // just a.
      if (c == '#') break;
      std::string token;
      if (c == '"') {
        ++i;
        bool closed = false;
        while (i < raw.size()) {
          if (raw[i] == '\\' && i + 1 < raw.size() && (raw[i + 1] == '"' || raw[i + 1] == '\\')) {
            token += raw[i + 1];
            i += 2;
            continue;
          }
          if (raw[i] == '"') {
            closed = true;
            ++i;
            break;
          }
          token += raw[i++];
        }
        if (!closed) {
          error = "line " + std::to_string(number) + ": the quoted text is not closed";
          bad = true;
          break;
        }
      } else {
        while (i < raw.size() && raw[i] != ' ' && raw[i] != '\t') token += raw[i++];
      }
      line.tokens.push_back(token);
    }
    if (bad) return false;
    // Blank and comment lines are dropped but still counted, so numbers match the file. Every
    // stored line has at least one token, which run_script relies on when it reads tokens[0].
    if (!line.tokens.empty()) lines.push_back(std::move(line));
    if (end == text.size()) break;
  }
  return true;
}

std::string quote_short(std::string_view text, std::size_t most) {
  if (text.size() <= most) return std::string(text);
  std::size_t cut = most;
  // Never cut a UTF-8 sequence in two.
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  return std::string(text.substr(0, cut)) + "... (" + std::to_string(text.size() - cut) +
         " more bytes)";
}

std::optional<std::uint64_t> parse_duration(const std::string& text) {
  std::size_t i = 0;
  std::uint64_t value = 0;
  if (text.empty() || !std::isdigit(static_cast<unsigned char>(text[0]))) return std::nullopt;
  while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
    value = value * 10 + static_cast<std::uint64_t>(text[i] - '0');
    // The cap applies before the unit: 100'000'000'000 times 3'600'000 is 3.6e17, which still fits
    // in 64 bits.
    if (value > 100'000'000'000ull) return std::nullopt;
    ++i;
  }
  const std::string unit = text.substr(i);
  if (unit.empty() || unit == "ms") return value;
  if (unit == "s") return value * 1000;
  if (unit == "m") return value * 60'000;
  if (unit == "h") return value * 3'600'000;
  return std::nullopt;
}

void CommandTable::add(CommandSpec spec) { commands_.push_back(std::move(spec)); }

// Splits each name into words and keeps the longest one that begins the line: for `tap icon 3`,
// `tap icon` beats `tap`. Between equal names the first registered wins. With no match it returns
// null and sets name_tokens to 0. The pointer refers into the table, so a later add may invalidate
// it.
const CommandSpec* CommandTable::find(const ScriptLine& line, std::size_t& name_tokens) const {
  const CommandSpec* best = nullptr;
  std::size_t best_len = 0;
  for (const auto& command : commands_) {
    std::vector<std::string> words;
    std::size_t start = 0;
    while (start < command.name.size()) {
      std::size_t space = command.name.find(' ', start);
      if (space == std::string::npos) space = command.name.size();
      words.push_back(command.name.substr(start, space - start));
      start = space + 1;
    }
    if (words.size() > line.tokens.size() || words.size() <= best_len) continue;
    bool match = true;
    for (std::size_t k = 0; k < words.size(); ++k)
      if (words[k] != line.tokens[k]) match = false;
    if (match) {
      best = &command;
      best_len = words.size();
    }
  }
  name_tokens = best_len;
  return best;
}

std::vector<std::string> CommandTable::names() const {
  std::vector<std::string> out;
  for (const auto& c : commands_) out.push_back(c.name);
  return out;
}

}  // namespace handset
