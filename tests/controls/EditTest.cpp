// The single-line edit control in a dialog: typing from the input panel, the caret and the
// selection by keys and stylus, the limit, digits-only and read-only boxes, the clipboard, and
// the notifications the parent hears.
#include <gtest/gtest.h>

#include "DialogTestSupport.h"
#include "kernel/Device.h"
#include "ppc/clipboard.h"
#include "ppc/edit.h"
#include "user/WindowManager.h"

using ppc::test::DialogTest;
using ppc::test::Notification;

namespace {

// Notifications from the dialog's other controls share the same list, so this picks out one
// control's while keeping their order of arrival; the limit test compares that order exactly.
std::vector<Notification> of_control(const std::vector<Notification>& all, int id) {
  std::vector<Notification> out;
  for (const Notification& n : all)
    if (n.id == id) out.push_back(n);
  return out;
}

}  // namespace

TEST_F(DialogTest, TypingKeysAndShiftSelectionEditTheText) {
  // The process id is kept because the program's exit code is the dialog's result, which the last
  // line compares with IDCANCEL after Escape.
  const DWORD pid = start_modal(kDialogForm);
  ASSERT_NE(wait_for_dialog(), nullptr);
  // Typed text goes to the control with the focus, and this test never taps one, so the name box
  // must already have it.
  ASSERT_EQ(focus(), control(kControlName));
  type(u"Hello");
  EXPECT_EQ(state(kControlName).edit_text, u"Hello");
  EXPECT_EQ(state(kControlName).selection_start, 5);

  struct Step {
    UINT key;
    bool shift;
    const char16_t* text;
    int start, end;
  };
  // Each row starts from what the row before left. Shift+Right twice selects 0 to 2, so Delete
  // takes "He" and leaves "llo"; Back at 3 takes the "o"; Left then Delete takes the second "l".
  // Shift+Home selects the last letter, and a plain Left only collapses that selection to 0.
  const Step steps[] = {
      {VK_HOME, false, u"Hello", 0, 0}, {VK_RIGHT, true, u"Hello", 0, 1},
      {VK_RIGHT, true, u"Hello", 0, 2}, {VK_DELETE, false, u"llo", 0, 0},
      {VK_END, false, u"llo", 3, 3},    {VK_BACK, false, u"ll", 2, 2},
      {VK_LEFT, false, u"ll", 1, 1},    {VK_DELETE, false, u"l", 1, 1},
      {VK_HOME, true, u"l", 0, 1},      {VK_LEFT, false, u"l", 0, 0},
  };
  for (const Step& s : steps) {
    // Shift is really held down on the device, so it has to be released after the key, or the next
    // plain key would extend the selection too.
    if (s.shift) device->windows().key_down(VK_SHIFT);
    key(s.key);
    if (s.shift) device->windows().key_up(VK_SHIFT);
    const auto now = state(kControlName);
    EXPECT_EQ(now.edit_text, s.text) << "after key " << s.key;
    EXPECT_EQ(now.selection_start, s.start) << "after key " << s.key;
    EXPECT_EQ(now.selection_end, s.end) << "after key " << s.key;
  }
  // Typing over a selection replaces it.
  device->windows().key_down(VK_SHIFT);
  // The table leaves the caret at 0 before "l", so Shift+End selects that letter. Without the
  // selection the typed text would give "Okl".
  key(VK_END);
  device->windows().key_up(VK_SHIFT);
  type(u"Ok");
  EXPECT_EQ(state(kControlName).edit_text, u"Ok");
  key(VK_ESCAPE);
  EXPECT_EQ(wait_for_exit(pid), static_cast<DWORD>(IDCANCEL));
}

TEST_F(DialogTest, EveryChangeIsReportedAndTheLimitRefusesTheRest) {
  handler = [](HWND window, UINT message, WPARAM, LPARAM) -> INT_PTR {
    // Set while the dialog is being initialised, so the limit is in force before the first letter
    // is typed.
    if (message == WM_INITDIALOG) SendDlgItemMessageW(window, kControlName, EM_LIMITTEXT, 4, 0);
    return -1;
  };
  const DWORD pid = start_modal(kDialogForm);
  ASSERT_NE(wait_for_dialog(), nullptr);
  // Drops what the controls reported while the dialog opened, so that the expected table can begin
  // with the first typed letter.
  commands.clear();
  type(u"abcdef");
  EXPECT_EQ(state(kControlName).edit_text, u"abcd");
  // The four accepted letters give an EN_UPDATE and EN_CHANGE pair each; "e" and "f" give one
  // EN_MAXTEXT each and no change, ten notifications in all.
  const std::vector<Notification> expected = {
      {kControlName, EN_UPDATE},  {kControlName, EN_CHANGE}, {kControlName, EN_UPDATE},
      {kControlName, EN_CHANGE},  {kControlName, EN_UPDATE}, {kControlName, EN_CHANGE},
      {kControlName, EN_UPDATE},  {kControlName, EN_CHANGE}, {kControlName, EN_MAXTEXT},
      {kControlName, EN_MAXTEXT},
  };
  EXPECT_EQ(of_control(commands, kControlName), expected);
  key(VK_ESCAPE);
  EXPECT_EQ(wait_for_exit(pid), static_cast<DWORD>(IDCANCEL));
}

TEST_F(DialogTest, ANumberBoxTakesDigitsOnly) {
  const DWORD pid = start_modal(kDialogForm);
  ASSERT_NE(wait_for_dialog(), nullptr);
  tap_control(kControlCount);
  ASSERT_EQ(focus(), control(kControlCount));
  // Typing is filtered letter by letter: "a", "-" and the space are dropped and the digits around
  // them stay. A paste is treated differently, as the clipboard test shows.
  type(u"1a2-3 ");
  EXPECT_EQ(state(kControlCount).edit_text, u"123");
  key(VK_ESCAPE);
  EXPECT_EQ(wait_for_exit(pid), static_cast<DWORD>(IDCANCEL));
}

TEST_F(DialogTest, CutCopyAndPasteGoThroughTheClipboard) {
  // The handler holds this and the string below by reference and uses them until the dialog ends,
  // so the test waits for the program's exit before they go out of scope.
  std::atomic<int> step{0};
  std::u16string pasted_elsewhere;
  handler = [&](HWND window, UINT message, WPARAM wparam, LPARAM) -> INT_PTR {
    if (message != WM_COMMAND || LOWORD(wparam) != IDOK) return -1;
    // OK here means: run the next clipboard step from the program.
    HWND name = GetDlgItem(window, kControlName);
    HWND count = GetDlgItem(window, kControlCount);
    // One press of OK runs one case: copy and paste, then cut, then closing the dialog.
    switch (step++) {
      case 0:
        SendMessageW(name, EM_SETSEL, 0, 3);
        SendMessageW(name, WM_COPY, 0, 0);
        SendMessageW(count, WM_PASTE, 0, 0);  // "abc" is not a number: refused
        // An end of -1 means the end of the text, so this selects "fg" in "abcdefg"; pasting "abc"
        // over it gives "abcdeabc".
        SendMessageW(name, EM_SETSEL, 5, -1);
        SendMessageW(name, WM_PASTE, 0, 0);
        break;
      case 1:
        SendMessageW(name, EM_SETSEL, 0, 2);
        SendMessageW(name, WM_CUT, 0, 0);
        if (OpenClipboard(window)) {
          // The text belongs to the clipboard, so it is copied into the string before
          // CloseClipboard.
          auto* text = reinterpret_cast<const char16_t*>(GetClipboardData(CF_UNICODETEXT));
          pasted_elsewhere = text ? text : u"(none)";
          CloseClipboard();
        }
        break;
      default: EndDialog(window, IDOK);
    }
    return TRUE;
  };
  const DWORD pid = start_modal(kDialogForm);
  ASSERT_NE(wait_for_dialog(), nullptr);
  type(u"abcdefg");
  // Enter is the default button, which runs the next step.
  key(VK_RETURN);
  EXPECT_EQ(state(kControlName).edit_text, u"abcdeabc");
  EXPECT_EQ(state(kControlCount).edit_text, u"");
  key(VK_RETURN);
  EXPECT_EQ(state(kControlName).edit_text, u"cdeabc");
  EXPECT_EQ(pasted_elsewhere, u"ab");
  {
    // The clipboard is read here directly from the test's thread, outside the program, hence the
    // kernel lock.
    std::unique_lock lock(device->kernel_lock());
    EXPECT_EQ(device->windows().clipboard().text(), u"ab");
  }
  key(VK_RETURN);
  EXPECT_EQ(wait_for_exit(pid), static_cast<DWORD>(IDOK));
}

TEST_F(DialogTest, TheStylusPlacesTheCaretAndDragsASelection) {
  const DWORD pid = start_modal(kDialogForm);
  ASSERT_NE(wait_for_dialog(), nullptr);
  type(u"iiiiiiii");
  const RECT r = rect(kControlName);
  const int y = (r.top + r.bottom) / 2;
  // Down at the left edge, drag to the far right.
  device->windows().stylus_down(r.left + 2, y);
  device->run_until_idle();
  EXPECT_EQ(state(kControlName).selection_start, 0);
  EXPECT_EQ(state(kControlName).selection_end, 0);
  device->windows().stylus_move(r.right - 2, y);
  device->windows().stylus_up(r.right - 2, y);
  device->run_until_idle();
  EXPECT_EQ(state(kControlName).selection_start, 0);
  // The drag ends near the right edge, and the selection stops at the text's length, 8.
  EXPECT_EQ(state(kControlName).selection_end, 8);
  key(VK_ESCAPE);
  EXPECT_EQ(wait_for_exit(pid), static_cast<DWORD>(IDCANCEL));
}

TEST_F(DialogTest, AReadOnlyBoxKeepsItsTextWhateverIsTyped) {
  handler = [](HWND window, UINT message, WPARAM, LPARAM) -> INT_PTR {
    if (message == WM_INITDIALOG) {
      // The program fills the box before making it read-only; what must then be refused is the
      // user's input, both the letters that would add and the Backspace that would remove.
      SetDlgItemTextW(window, kControlName, u"fixed");
      SendDlgItemMessageW(window, kControlName, EM_SETREADONLY, TRUE, 0);
    }
    return -1;
  };
  const DWORD second = start_modal(kDialogForm);
  ASSERT_NE(wait_for_dialog(), nullptr);
  type(u"xyz");
  key(VK_BACK);
  EXPECT_EQ(state(kControlName).edit_text, u"fixed");
  key(VK_ESCAPE);
  EXPECT_EQ(wait_for_exit(second), static_cast<DWORD>(IDCANCEL));
}
