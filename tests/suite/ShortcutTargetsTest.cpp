// Shortcut files, command-line splitting, shell aliases and the language: what a shortcut entry
// leads to.
#include <gtest/gtest.h>

#include <string>

#include "SuiteTestSupport.h"
#include "fs/FileSystem.h"
#include "registry/Registry.h"
#include "shortcuts/ShortcutList.h"
#include "shortcuts/ShortcutTargets.h"
#include "support/TestDevice.h"

using namespace suite_test;
using ppc::registry::Registry;
using ppc::registry::Root;

namespace {

// Follows a shortcut entry from its file to a program and its arguments: reading the command from
// a .lnk file, splitting it, and looking up a shell alias whose value is split in turn. Split
// holds the two resulting texts as strings, so expectations can be compared after the fixed
// buffers are gone. The tests of splitting and of the folder prefix work on plain text, while
// those of files, aliases, the language and the Start Menu path need a program run on a test
// device.
struct Split {
  std::u16string program, arguments;
};

Split SplitText(const std::u16string& text) {
  // The length constants do not include the terminator, so each buffer has one character more.
  WCHAR program[kProgramLength + 1];
  WCHAR arguments[kArgumentsLength + 1];
  // The arguments buffer is passed by address, which keeps its size in the type and lets a caller
  // pass nullptr for it.
  SplitCommandLine(text.c_str(), program, &arguments);
  return {program, arguments};
}

// The command is stored in the value named "1" of the alias's own key; the alias includes its
// leading colon.
void SetAlias(ppc::kernel::Device& device, const std::u16string& alias,
              const std::u16string& command) {
  auto key = device.registry().create_key(Registry::root(Root::LocalMachine),
                                          u"SOFTWARE\\Microsoft\\Shell\\Rai\\" + alias);
  ASSERT_TRUE(key.ok());
  ASSERT_TRUE(device.registry().set_value(key.value().id, u"1", REG_SZ, sz(command)).ok());
}

}  // namespace

TEST(SplitCommandLine, FollowsTheShellRules) {
  struct Case {
    std::u16string text, program, arguments;
  };
  // The program ends after ".exe", found in either case and written in lower case, and the rest
  // becomes the arguments. Before that, a blank outside quotes also ends it, so an unquoted
  // "\Windows\My Tool.exe" splits after "My". Quoted text without ".exe" keeps its blanks and
  // loses just the quotes, and text that begins with a colon stays whole.
  const Case cases[] = {
      {u"\"\\Windows\\calc.exe\"", u"\\Windows\\calc.exe", u""},
      {u"\\Windows\\poutlook.exe contacts", u"\\Windows\\poutlook.exe", u"contacts"},
      {u"\"\\Program Files\\Tool\\tool.EXE\" -q", u"\\Program Files\\Tool\\tool.exe", u"-q"},
      {u"\\Windows\\My Tool.exe", u"\\Windows\\My", u"Tool.exe"},
      {u"\\Windows\\app.exe?\\Windows\\icons.dll,-5", u"\\Windows\\app.exe",
       u"?\\Windows\\icons.dll,-5"},
      {u":Alias?\\Windows\\icons.dll,-5", u":Alias?\\Windows\\icons.dll,-5", u""},
      {u"\"\\Windows\\My Doc.txt\" x", u"\\Windows\\My Doc.txt x", u""},
      {u"\\Windows\\a.EX", u"\\Windows\\a.EX", u""},  // ends inside ".EXE"
      {u"\\Windows\\a.", u"\\Windows\\a.", u""},
      {u"", u"", u""},
      {u"prog.exe \"\" \"two words\"", u"prog.exe", u"two words"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text.begin(), c.text.end()));
    Split split = SplitText(c.text);
    EXPECT_EQ(split.program, c.program);
    EXPECT_EQ(split.arguments, c.arguments);
  }
}

// Both inputs are longer than their limits. The surplus of the program is dropped and does not
// spill into the arguments, which still begin after the blank.
TEST(SplitCommandLine, CutsProgramAndArgumentsAtTheirLimits) {
  Split split = SplitText(std::u16string(300, u'p') + u" " + std::u16string(200, u'a'));
  EXPECT_EQ(split.program, std::u16string(kProgramLength, u'p'));
  EXPECT_EQ(split.arguments, std::u16string(kArgumentsLength, u'a'));
}

TEST(SplitCommandLine, ArgumentsMayBeLeftOut) {
  WCHAR program[kProgramLength + 1];
  SplitCommandLine(u"\\Windows\\calc.exe -x", program, nullptr);
  EXPECT_EQ(std::u16string(program), u"\\Windows\\calc.exe");
}

// Text without a "#" and a missing file both give an empty command, so a caller sees no difference
// between them.
TEST(ReadLinkTarget, SkipsTheLengthAndStopsAtTheLineEnd) {
  auto device = ppc::test::make_device();
  auto& files = device->files();
  // The quoted command has 19 characters. Taking 22, as the number says, would run past the line
  // break, so it is the line end that counts.
  ASSERT_EQ(files.put_file(u"\\Windows\\a.lnk", "22#\"\\Windows\\calc.exe\"\r\nrest"), 0u);
  ASSERT_EQ(files.put_file(u"\\Windows\\nohash.lnk", "\\Windows\\calc.exe"), 0u);
  ASSERT_EQ(files.put_file(u"\\Windows\\long.lnk", "999#" + std::string(400, 'z')), 0u);
  std::u16string a, none, missing, longText;
  Split split;
  run_as_program(*device, [&] {
    WCHAR text[kCommandTextLength + 1];
    ReadLinkTarget(u"\\Windows\\a.lnk", text);
    a = text;
    // The quotes are still part of the command that was read; SplitCommandLine is the step that
    // removes them.
    split = SplitText(a);
    ReadLinkTarget(u"\\Windows\\nohash.lnk", text);
    none = text;
    ReadLinkTarget(u"\\Windows\\missing.lnk", text);
    missing = text;
    ReadLinkTarget(u"\\Windows\\long.lnk", text);
    longText = text;
  });
  EXPECT_EQ(a, u"\"\\Windows\\calc.exe\"");
  EXPECT_EQ(split.program, u"\\Windows\\calc.exe");
  EXPECT_EQ(split.arguments, u"");
  EXPECT_EQ(none, u"");
  EXPECT_EQ(missing, u"");
  // A command longer than the limit is cut there, not written past the buffer.
  EXPECT_EQ(longText, std::u16string(kCommandTextLength, u'z'));
}

// The value goes through the same splitting as a command line, so "contacts" arrives as the
// arguments. An alias with an empty value and one that is not registered both give an empty
// program.
TEST(ResolveShellAlias, SplitsTheAliasValue) {
  auto device = ppc::test::make_device();
  SetAlias(*device, u":MSCONTACTS", u"\\Windows\\poutlook.exe contacts");
  SetAlias(*device, u":EMPTY", u"");
  Split known, empty, unknown;
  run_as_program(*device, [&] {
    WCHAR program[kProgramLength + 1];
    WCHAR arguments[kArgumentsLength + 1];
    ResolveShellAlias(u":MSCONTACTS", program, &arguments);
    known = {program, arguments};
    ResolveShellAlias(u":EMPTY", program, &arguments);
    empty = {program, arguments};
    ResolveShellAlias(u":NOSUCH", program, &arguments);
    unknown = {program, arguments};
  });
  EXPECT_EQ(known.program, u"\\Windows\\poutlook.exe");
  EXPECT_EQ(known.arguments, u"contacts");
  EXPECT_EQ(empty.program, u"");
  EXPECT_EQ(unknown.program, u"");
  EXPECT_EQ(unknown.arguments, u"");
}

TEST(ResolveShellAlias, AnOverlongAliasNameStaysInsideTheKeyName) {
  auto device = ppc::test::make_device();
  // Starts with a text that cannot be the result, so the check fails if the run never gets as far
  // as the copy.
  std::u16string program = u"unchanged";
  run_as_program(*device, [&] {
    std::u16string alias = u":" + std::u16string(600, u'A');
    // Left uninitialised, so ResolveShellAlias has to write an empty text itself when it finds
    // nothing.
    WCHAR out[kProgramLength + 1];
    ResolveShellAlias(alias.c_str(), out, nullptr);
    program = out;
  });
  EXPECT_EQ(program, u"");
}

// Without the MUI key the result is 1033, the language id for US English; once CurLang exists, its
// value is returned.
TEST(CurrentUiLanguage, DefaultsTo1033) {
  auto device = ppc::test::make_device();
  int before = 0, after = 0;
  run_as_program(*device, [&] { before = CurrentUiLanguage(); });
  auto key = device->registry().create_key(Registry::root(Root::CurrentUser), u"MUI");
  ASSERT_TRUE(key.ok());
  set_dword(*device, u"MUI", u"CurLang", 1028);
  run_as_program(*device, [&] { after = CurrentUiLanguage(); });
  EXPECT_EQ(before, 1033);
  EXPECT_EQ(after, 1028);
}

// The closing backslash lets a shortcut entry such as "Programs\Calculator.lnk" be appended
// directly.
TEST(StartMenuPath, EndsInABackslash) {
  auto device = ppc::test::make_device();
  std::u16string path;
  run_as_program(*device, [&] {
    WCHAR out[MAX_PATH];
    StartMenuPath(nullptr, out);
    path = out;
  });
  EXPECT_EQ(path, u"\\Windows\\Start Menu\\");
}

// The start is compared without regard to case, and what follows it is the prefix. A path that
// does not begin with the Start Menu gives the fixed "Programs\": here the Start Menu path has 20
// characters and "\Progs\" just 7.
TEST(ProgramsFolderPrefix, CutsTheStartMenuOnlyWhenThePathBeginsWithIt) {
  WCHAR prefix[MAX_PATH];
  ProgramsFolderPrefix(u"\\Windows\\Start Menu\\", u"\\Windows\\Start Menu\\Programs\\", prefix);
  EXPECT_EQ(std::u16string(prefix), u"Programs\\");
  ProgramsFolderPrefix(u"\\Windows\\Start Menu\\", u"\\windows\\start menu\\Apps\\", prefix);
  EXPECT_EQ(std::u16string(prefix), u"Apps\\");
  // A shorter path elsewhere must not be cut by the Start Menu's length (that read past its end).
  ProgramsFolderPrefix(u"\\Windows\\Start Menu\\", u"\\Progs\\", prefix);
  EXPECT_EQ(std::u16string(prefix), u"Programs\\");
}
