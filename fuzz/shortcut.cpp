// The shell's shortcut files and command texts, and the suite's split of a command text into
// program and arguments. The input is read as UTF-16LE text. Whatever it holds: a shortcut's
// target is never empty, never longer than the shell reads and carries no icon reference; the
// arguments never start with a blank; the suite's split stays inside its fields and always ends
// them.
#include <cstdint>
#include <string>

#include "FuzzCheck.h"
#include "shell/Shortcut.h"
#include "shortcuts/ShortcutIcons.h"
#include "shortcuts/ShortcutTargets.h"

namespace {

void check_split(const ppc::shell::Shortcut& split, std::u16string_view text) {
  FUZZ_CHECK(split.target.find(u'?') == std::u16string::npos, "no icon reference in a target");
  FUZZ_CHECK(split.arguments.empty() || split.arguments.front() != u' ',
             "arguments start after the blanks");
  FUZZ_CHECK(split.target.size() + split.arguments.size() <= text.size(),
             "the split takes nothing that was not there");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::u16string text;
  for (std::size_t i = 0; i + 1 < size; i += 2)
    text.push_back(static_cast<char16_t>(data[i] | data[i + 1] << 8));

  if (auto shortcut = ppc::shell::parse_shortcut(text)) {
    FUZZ_CHECK(!shortcut->target.empty(), "a shortcut has a target");
    FUZZ_CHECK(shortcut->target.size() + shortcut->arguments.size() <= ppc::shell::kMaxCommandText,
               "a shortcut's command is no longer than the shell reads");
    for (char16_t c : shortcut->target + shortcut->arguments)
      FUZZ_CHECK(c >= u' ', "a shortcut's command ends with its line");
    check_split(*shortcut, text);
  }
  check_split(ppc::shell::parse_command(text), text);

  // The suite reads a terminated text: cut it at its first NUL.
  std::u16string terminated = text.substr(0, text.find(u'\0'));
  WCHAR program[kProgramLength + 1];
  WCHAR arguments[kArgumentsLength + 1];
  SplitCommandLine(terminated.c_str(), program, &arguments);
  FUZZ_CHECK(TextLength(program) <= kProgramLength, "the program fits its field");
  FUZZ_CHECK(TextLength(arguments) <= kArgumentsLength, "the arguments fit their field");
  WCHAR alone[kProgramLength + 1];
  SplitCommandLine(terminated.c_str(), alone, nullptr);
  FUZZ_CHECK(std::u16string(alone) == std::u16string(program),
             "the program is the same without the arguments");

  // An icon number after a shortcut's ',' (any digits, clamped to an int).
  const WCHAR* end = nullptr;
  (void)ParseIconNumber(terminated.c_str(), &end);
  FUZZ_CHECK(end >= terminated.c_str() && end <= terminated.c_str() + terminated.size(),
             "the icon number ends inside the text");

  // The bounded text helpers the split's callers build paths with.
  WCHAR joined[64] = u"\\Windows\\";
  AppendText(joined, 64, terminated.c_str());
  FUZZ_CHECK(TextLength(joined) <= 63, "an appended text stays in its buffer");
  return 0;
}
