// Opening files as the shell does: programs, shortcut files (with icon references, quotes and
// aliases), documents through their type's command, folders, and the failures a caller must be
// able to tell apart.
#include <gtest/gtest.h>

#include "fs/FileSystemLevers.h"
#include "kernel/Device.h"
#include "kernel/Text.h"
#include "ppc/kernel.h"
#include "ppc/shellexecute.h"
#include "shell/Shortcut.h"
#include "support/TestDevice.h"

namespace {

using ppc::kernel::to_utf8;

// Outcome of one ShellExecuteEx call, copied out of the calling process because the record itself
// lives only as long as the lambda in open().
struct Opened {
  BOOL ok = FALSE;
  DWORD error = 0;
  std::uintptr_t code = 0;
  BOOL kept_process = FALSE;
};

class ShellExecuteTest : public ::testing::Test {
 protected:
  // Makes the call from inside a process of the device and waits for the result, so each out field
  // is filled by the time this returns. Null parameters, verb or directory are passed on as null,
  // which lets tests cover the defaults.
  Opened open(const char16_t* file, const char16_t* parameters = nullptr,
              const char16_t* verb = nullptr, const char16_t* directory = nullptr, ULONG mask = 0) {
    Opened out;
    ppc::test::run_in_process(*device_, [&] {
      SHELLEXECUTEINFOW info{};
      info.cbSize = sizeof info;
      info.fMask = mask;
      info.lpVerb = verb;
      info.lpFile = file;
      info.lpParameters = parameters;
      info.lpDirectory = directory;
      info.nShow = 5;
      out.ok = ShellExecuteEx(&info);
      // Read straight after the call, before TerminateProcess or CloseHandle can replace the last
      // error. On success it is set to 0, so a leftover error cannot be taken for a result.
      out.error = out.ok ? 0 : GetLastError();
      // ShellExecuteEx reports through hInstApp: a value above 32 means success, a lower one is an
      // SE_ERR code.
      out.code = reinterpret_cast<std::uintptr_t>(info.hInstApp);
      // The record starts zeroed and a process handle is handed back only for
      // SEE_MASK_NOCLOSEPROCESS, so kept_process stays FALSE for calls without that mask.
      if (info.hProcess) {
        // The handle is the started process: ending it through the handle ends that one.
        out.kept_process = TerminateProcess(info.hProcess, 77);
        CloseHandle(info.hProcess);
      }
      return 0u;
    });
    return out;
  }
  // The programs started after the test's own processes, as "path|command line".
  std::vector<std::string> started() {
    // Both filters are needed: the id drops what ran before the baseline, and the path drops the
    // test's calling process, which starts after the baseline and would otherwise be listed.
    std::vector<std::string> out;
    for (const auto& p : device_->processes())
      if (p.path != u"\\Windows\\test.exe" && p.id > first_pid_)
        out.push_back(to_utf8(p.path) + "|" + to_utf8(p.command_line));
    return out;
  }
  void put(const char16_t* path, const char* text) {
    // A failed ASSERT leaves only this helper, not the test that called it; the test goes on and
    // reports its own failures as well.
    ASSERT_EQ(ppc::fs::put_file(*device_, path, text), ERROR_SUCCESS);
  }
  void SetUp() override {
    // Takes the highest process id so far as the baseline for started(). It relies on later
    // processes getting higher ids. Table tests call it again before each case to move the
    // baseline forward.
    for (const auto& p : device_->processes()) first_pid_ = std::max(first_pid_, p.id);
  }

  std::unique_ptr<ppc::kernel::Device> device_ = ppc::test::make_device();
  DWORD first_pid_ = 0;
};

}  // namespace

TEST(ShortcutText, CommandsSplitIntoTargetAndArguments) {
  // An unquoted target ends at the first space, so "\Windows\My Tool.exe" splits into
  // "\Windows\My" and "Tool.exe"; quotes keep the spaces. A "?" after the target starts an icon
  // reference, which is dropped up to the next space, leaving "-x" as the arguments. A quote that
  // is not closed takes the rest of the text.
  const struct {
    const char16_t* text;
    const char16_t* target;
    const char16_t* arguments;
  } cases[] = {
      {u"\\Windows\\calc.exe", u"\\Windows\\calc.exe", u""},
      {u"\"\\Windows\\calc.exe\"", u"\\Windows\\calc.exe", u""},
      {u"\\Windows\\poutlook.exe contacts", u"\\Windows\\poutlook.exe", u"contacts"},
      {u"\"\\Program Files\\Tool\\tool.exe\" -q", u"\\Program Files\\Tool\\tool.exe", u"-q"},
      {u"\\Windows\\My Tool.exe", u"\\Windows\\My", u"Tool.exe"},
      {u":MSCALC?\\Windows\\icons.dll,-5", u":MSCALC", u""},
      {u"\"\\Windows\\a b.exe\"?\\Windows\\icons.dll,-5 -x", u"\\Windows\\a b.exe", u"-x"},
      {u"\"\\Windows\\open", u"\\Windows\\open", u""},
      {u"", u"", u""},
  };
  for (const auto& c : cases) {
    const auto parsed = ppc::shell::parse_command(c.text);
    EXPECT_EQ(parsed.target, c.target) << to_utf8(c.text);
    EXPECT_EQ(parsed.arguments, c.arguments) << to_utf8(c.text);
  }
}

TEST(ShortcutText, AShortcutIsLengthHashCommandUpToTheEndOfItsLine) {
  // The command is 17 characters long, as the number says; what follows the line break is not part
  // of it.
  auto one = ppc::shell::parse_shortcut(u"17#\\Windows\\calc.exe\r\nrubbish");
  ASSERT_TRUE(one);
  EXPECT_EQ(one->target, u"\\Windows\\calc.exe");
  EXPECT_EQ(one->arguments, u"");
  EXPECT_FALSE(ppc::shell::parse_shortcut(u"\\Windows\\calc.exe"));  // no length
  EXPECT_FALSE(ppc::shell::parse_shortcut(u"x#\\Windows\\calc.exe"));
  // A number alone is not enough: an empty command is refused too.
  EXPECT_FALSE(ppc::shell::parse_shortcut(u"12#"));
  // A command never runs past the shell's limit, however long the line.
  std::u16string long_line = u"999#\\Windows\\a.exe " + std::u16string(600, u'x');
  auto cut = ppc::shell::parse_shortcut(long_line);
  ASSERT_TRUE(cut);
  // The line holds 615 characters after the hash (14 for the path, a space, 600 for the filler),
  // so it has to be cut. The 1 added here is the space between target and arguments, which neither
  // part keeps.
  EXPECT_EQ(cut->target.size() + 1 + cut->arguments.size(), ppc::shell::kMaxCommandText);
}

TEST_F(ShellExecuteTest, ProgramsShortcutsAliasesAndDocumentsStartTheRightProgram) {
  // The numbers in these shortcuts do not match their commands: ":MSCALC" has 7 characters, not 9,
  // and the quoted document path has 33, not 30. The whole command must be used all the same, so
  // the number cannot be what cuts it.
  put(u"\\Windows\\Start Menu\\Programs\\Sums.lnk", "9#:MSCALC");
  put(u"\\Windows\\Start Menu\\Quoted.lnk",
      "40#\"\\Windows\\ctlpnl.exe\"?\\Windows\\x.dll,-3 cplmain.cpl,7");
  put(u"\\Windows\\Start Menu\\Doc.lnk", "30#\"\\My Documents\\Shopping list.txt\"");
  // For Quoted.lnk the shortcut's own arguments come first and the caller's follow, giving
  // "cplmain.cpl,7 more". Doc.lnk names a document, so it goes on through the type's command. A
  // document or folder path reaches its program in quotes, as it may contain spaces, and in the
  // letter case the caller used.
  const struct {
    const char16_t* file;
    const char16_t* parameters;
    const char* started;
  } cases[] = {
      {u"\\Windows\\calc.exe", u"-x", "\\Windows\\calc.exe|-x"},
      {u"ctlpnl.exe", u"cplmain.cpl,13,0", "\\Windows\\ctlpnl.exe|cplmain.cpl,13,0"},
      {u"\\Windows\\Start Menu\\Programs\\Calculator.lnk", nullptr, "\\Windows\\calc.exe|"},
      {u"\\Windows\\Start Menu\\Programs\\Sums.lnk", nullptr, "\\Windows\\calc.exe|"},
      {u"\\Windows\\Start Menu\\Quoted.lnk", u"more", "\\Windows\\ctlpnl.exe|cplmain.cpl,7 more"},
      {u":MSNOTES", nullptr, "\\Windows\\notes.exe|"},
      {u"\\My Documents\\Shopping list.txt", nullptr,
       "\\Windows\\notes.exe|\"\\My Documents\\Shopping list.txt\""},
      {u"\\Windows\\Start Menu\\Doc.lnk", nullptr,
       "\\Windows\\notes.exe|\"\\My Documents\\Shopping list.txt\""},
      {u"\\MY DOCUMENTS\\MEETING.PWI", nullptr,
       "\\Windows\\notes.exe|\"\\MY DOCUMENTS\\MEETING.PWI\""},
      {u"\\My Documents", nullptr, "\\Windows\\fexplore.exe|\"\\My Documents\""},
  };
  for (const auto& c : cases) {
    // Moves the baseline past the programs of earlier cases; without this, started() would return
    // them too and the one-element comparison would fail.
    SetUp();
    const Opened result = open(c.file, c.parameters);
    EXPECT_TRUE(result.ok) << to_utf8(c.file) << ": error " << result.error;
    EXPECT_GT(result.code, 32u) << to_utf8(c.file);
    EXPECT_EQ(started(), std::vector<std::string>{c.started}) << to_utf8(c.file);
  }
}

TEST_F(ShellExecuteTest, EveryRequestIsTracedWithItsFileVerbAndResult) {
  open(u"\\My Documents\\Welcome.txt", nullptr, u"Open");
  open(u"\\My Documents\\gone.txt");
  // Both requests must leave an event, the failed one included, and in the order they were made.
  const auto events = device_->trace().events_of("shell.open");
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].field("file"), "\\My Documents\\Welcome.txt");
  EXPECT_EQ(events[0].field("verb"), "Open");
  EXPECT_EQ(events[0].field("result"), "ok");
  EXPECT_EQ(events[0].field("program"), "\\Windows\\notes.exe");
  // The second call passed a null verb, and the trace shows the default name. The first shows
  // "Open" in the caller's own spelling.
  EXPECT_EQ(events[1].field("verb"), "open");
  EXPECT_EQ(events[1].field("result"), "not found");
}

TEST_F(ShellExecuteTest, FailuresSayWhyAndStartNothing) {
  // One file for each way to fail: a type with no command, a shortcut without the length and hash,
  // one that names itself, one whose program does not exist, and a document with no extension.
  put(u"\\My Documents\\plan.xyz", "?");
  put(u"\\Windows\\Start Menu\\Broken.lnk", "\\Windows\\calc.exe");
  put(u"\\Windows\\Start Menu\\Loop.lnk", "30#\"\\Windows\\Start Menu\\Loop.lnk\"");
  put(u"\\Windows\\Start Menu\\Gone.lnk", "18#\\Windows\\gone.exe");
  put(u"\\My Documents\\noext", "plain");
  // Damaged and looping shortcuts share SE_ERR_FNF with a missing file, so only the last error
  // tells them apart. A verb or alias is a plain name, not a path: ":MSCALC" and ":MSNOTES" both
  // work alone, but joined with "..\" they are not found, and a verb that steps across to another
  // type's Open command has no association.
  const struct {
    const char16_t* file;
    const char16_t* verb;
    DWORD error;
    std::uintptr_t code;
  } cases[] = {
      {u"\\My Documents\\missing.txt", nullptr, ERROR_FILE_NOT_FOUND, SE_ERR_FNF},
      {u"\\My Documents\\plan.xyz", nullptr, ERROR_NO_ASSOCIATION, SE_ERR_NOASSOC},
      {u"\\My Documents\\noext", nullptr, ERROR_NO_ASSOCIATION, SE_ERR_NOASSOC},
      {u"\\My Documents\\Welcome.txt", u"edit", ERROR_NO_ASSOCIATION, SE_ERR_NOASSOC},
      {u"\\My Documents\\Welcome.txt", u"..\\..\\txtfile\\Shell\\Open", ERROR_NO_ASSOCIATION,
       SE_ERR_NOASSOC},
      {u"\\Windows\\Start Menu\\Broken.lnk", nullptr, ERROR_BAD_FORMAT, SE_ERR_FNF},
      {u"\\Windows\\Start Menu\\Loop.lnk", nullptr, ERROR_BAD_FORMAT, SE_ERR_FNF},
      {u"\\Windows\\Start Menu\\Gone.lnk", nullptr, ERROR_FILE_NOT_FOUND, SE_ERR_FNF},
      {u"\\Windows\\gone.exe", nullptr, ERROR_FILE_NOT_FOUND, SE_ERR_FNF},
      {u":NOSUCHALIAS", nullptr, ERROR_FILE_NOT_FOUND, SE_ERR_FNF},
      {u":MSCALC\\..\\:MSNOTES", nullptr, ERROR_FILE_NOT_FOUND, SE_ERR_FNF},
  };
  for (const auto& c : cases) {
    // A fresh baseline ties the check for no started program to this case alone.
    SetUp();
    const Opened result = open(c.file, nullptr, c.verb);
    EXPECT_FALSE(result.ok) << to_utf8(c.file);
    EXPECT_EQ(result.error, c.error) << to_utf8(c.file);
    EXPECT_EQ(result.code, c.code) << to_utf8(c.file);
    EXPECT_TRUE(started().empty()) << to_utf8(c.file);
  }
}

TEST_F(ShellExecuteTest, ARelativeFileIsTakenInsideTheDirectoryAndTheProcessCanBeKept) {
  const Opened result =
      open(u"Welcome.txt", nullptr, nullptr, u"\\My Documents", SEE_MASK_NOCLOSEPROCESS);
  ASSERT_TRUE(result.ok);
  ASSERT_TRUE(result.kept_process);
  // Lets the termination made inside open() take effect before the process list is read.
  ASSERT_TRUE(device_->run_until_idle().ok());
  std::vector<ppc::kernel::Device::ProcessInfo> notes;
  // An ended process is still listed, with its exit code, which is what makes the checks below
  // possible.
  for (const auto& p : device_->processes())
    if (p.path == u"\\Windows\\notes.exe") notes.push_back(p);
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_EQ(notes[0].command_line, u"\"\\My Documents\\Welcome.txt\"");
  EXPECT_TRUE(notes[0].ended);
  // 77 is the code open() gave to TerminateProcess, so the handle it received belonged to this
  // very process.
  EXPECT_EQ(notes[0].exit_code, 77u);
}

TEST_F(ShellExecuteTest, ABadRecordIsRefused) {
  Opened out;
  // Calls the function directly because open() fills in the right size. The size of 12 is the only
  // thing wrong here: the program named exists and starts in other tests.
  ppc::test::run_in_process(*device_, [&] {
    SHELLEXECUTEINFOW info{};
    info.cbSize = 12;
    info.lpFile = u"\\Windows\\calc.exe";
    out.ok = ShellExecuteEx(&info);
    out.error = GetLastError();
    return 0u;
  });
  EXPECT_FALSE(out.ok);
  EXPECT_EQ(out.error, static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_TRUE(started().empty());
}

TEST_F(ShellExecuteTest, ATextDocumentOpensInNotesShowingItsText) {
  ASSERT_TRUE(open(u"\\My Documents\\Shopping list.txt").ok);
  // The call returns once the program is started; Notes needs this further second of device time
  // to open the file and trace it.
  ASSERT_TRUE(device_->run_for(1000).ok());
  const auto events = device_->trace().events_of("notes.open");
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].field("file"), "\\My Documents\\Shopping list.txt");
}
