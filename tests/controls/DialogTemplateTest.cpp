// Dialogs from templates: dialog units from the template's font, the controls with their fonts,
// WM_INITDIALOG's parameter, the modal run with its owner disabled, templates that cannot be
// made, and the helpers that address controls by id.
#include <gtest/gtest.h>

#include "DialogTestSupport.h"
#include "kernel/Device.h"

using ppc::test::DialogTest;
using ppc::test::Notification;

namespace {

// The base units measured independently: the average width of the 52 letters and the height
// of Tahoma at 8 points on the 96-dpi screen.
struct Units {
  // Pixels spanned by 4 horizontal dialog units.
  int width = 0;
  // Pixels spanned by 8 vertical dialog units.
  int height = 0;
};

Units measure_tahoma_8() {
  LOGFONTW font{};
  // 8 * 96 / 72 is 10.67, cut to 10. The minus sign asks for that character height, not a cell
  // height that would include internal leading.
  font.lfHeight = -10;  // 8 points at 96 dpi, the fraction dropped
  // Copies six characters without a terminator; the zeroed LOGFONTW supplies it.
  std::u16string(u"Tahoma").copy(font.lfFaceName, 6);
  HFONT handle = CreateFontIndirectW(&font);
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, handle);
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  SIZE size{};
  GetTextExtentPoint32W(dc, u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", 52, &size);
  // The font has to leave the device context before DeleteObject, since a GDI object must not be
  // deleted while it is selected.
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  DeleteObject(handle);
  // Dividing by 26 gives twice the average letter width, and adding 1 before halving rounds it. An
  // extent of 300 gives 11, then 12 / 2 = 6.
  return {static_cast<int>((size.cx / 26 + 1) / 2), static_cast<int>(metrics.tmHeight)};
}

// Scales dialog units to pixels and rounds to the nearest, halves upwards, for values that are not
// negative. With a height of 13, 20 units are 32.5 pixels: (260 + 4) / 8 = 33.
int round_scale(int value, int base, int divisor) { return (value * base + divisor / 2) / divisor; }

}  // namespace

TEST_F(DialogTest, ATemplateDialogIsLaidOutInTheDialogUnitsOfItsFont) {
  std::atomic<int> units_width{0}, units_height{0};
  Units units;
  // The measurement runs in a program of its own and writes a plain local by reference, so units
  // is read only after wait_for_exit.
  const DWORD measurer = start([&] {
    units = measure_tahoma_8();
    return DWORD{0};
  });
  EXPECT_EQ(wait_for_exit(measurer), 0u);
  ASSERT_GT(units.width, 0);
  // The handset's Tahoma 8 has these units; a 158-unit template fits the 240-pixel screen.
  EXPECT_EQ(units.width, 6);
  EXPECT_EQ(units.height, 13);

  std::atomic<HWND> owner{nullptr};
  const DWORD pid = start_modal(kDialogForm, 0x5150, &owner);
  ASSERT_NE(wait_for_dialog(), nullptr);
  EXPECT_EQ(init_param, 0x5150);

  // The edit at 50,2 size 100x12 dialog units, inside a dialog at 10,20 from its owner's
  // client origin (0,26) with a one-pixel border.
  const RECT edit = rect(kControlName);
  // With units of 6 by 13 this is 0 + 15 + 1 = 16, and the top is 26 + 33 + 1 = 60: the dialog's
  // client origin on the screen.
  const int left = 0 + round_scale(10, units.width, 4) + 1;
  const int top = 26 + round_scale(20, units.height, 8) + 1;
  // Position and size are each scaled on their own, so the right edge is the rounded left plus the
  // rounded width: 16 + 75 = 91, then 91 + 150 = 241.
  EXPECT_EQ(edit.left, left + round_scale(50, units.width, 4));
  EXPECT_EQ(edit.top, top + round_scale(2, units.height, 8));
  EXPECT_EQ(edit.right, edit.left + round_scale(100, units.width, 4));
  EXPECT_EQ(edit.bottom, edit.top + round_scale(12, units.height, 8));
  const RECT whole = device->windows().info(dialog)->rect;
  // The template gives the client size, and the border adds a pixel on each side: 237 + 2 = 239
  // wide and 211 + 2 = 213 high.
  EXPECT_EQ(whole.right - whole.left, round_scale(158, units.width, 4) + 2);
  EXPECT_EQ(whole.bottom - whole.top, round_scale(130, units.height, 8) + 2);

  // The caption is the dialog's title; the owner is disabled while the dialog runs.
  EXPECT_EQ(device->windows().info(dialog)->title, u"Form");
  EXPECT_FALSE(device->windows().info(owner)->enabled);
  EXPECT_EQ(device->windows().foreground_window(), dialog.load());

  key(VK_ESCAPE);
  EXPECT_EQ(wait_for_exit(pid), static_cast<DWORD>(IDCANCEL));
  // The program stores both flags after DialogBoxParamW returns, so they mean something only once
  // it has exited.
  EXPECT_TRUE(owner_enabled_after);
  EXPECT_TRUE(owner_foreground_after);
  const auto created = device->trace().events_of("dialog.create");
  ASSERT_EQ(created.size(), 1u);
  EXPECT_EQ(created[0].field("template"), std::to_string(kDialogForm));
}

TEST_F(DialogTest, EveryControlGetsTheTemplateFontAndMapDialogRectUsesIt) {
  std::atomic<bool> same_font{false};
  std::atomic<LONG> font_height{0};
  std::atomic<bool> mapped{false};
  // Returning -1 lets procedure go on to record the dialog handle, without which wait_for_dialog
  // would time out. The lambda holds references to the test's locals, so the program must end
  // before the test does.
  handler = [&](HWND window, UINT message, WPARAM, LPARAM) -> INT_PTR {
    if (message != WM_INITDIALOG) return -1;
    const auto font = reinterpret_cast<HFONT>(SendMessageW(window, WM_GETFONT, 0, 0));
    // A null font counts as a failure from the start; otherwise a dialog and controls that all
    // answer null would compare as equal.
    bool all = font != nullptr;
    for (HWND c = GetWindow(window, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
      all = all && reinterpret_cast<HFONT>(SendMessageW(c, WM_GETFONT, 0, 0)) == font;
    same_font = all;
    LOGFONTW logical{};
    GetObjectW(font, sizeof logical, &logical);
    font_height = logical.lfHeight;
    // Position and size are mapped as separate rectangles, to match the separate rounding of the
    // control's origin and extent.
    RECT place{50, 2, 0, 0};
    RECT size{0, 0, 100, 12};
    MapDialogRect(window, &place);
    MapDialogRect(window, &size);
    RECT edit{};
    GetWindowRect(GetDlgItem(window, kControlName), &edit);
    // MapDialogRect yields client coordinates while GetWindowRect yields screen ones, so the
    // client origin is added before comparing.
    POINT origin{0, 0};
    ClientToScreen(window, &origin);
    mapped = place.left + origin.x == edit.left && place.top + origin.y == edit.top &&
             size.right == edit.right - edit.left && size.bottom == edit.bottom - edit.top;
    return -1;
  };
  const DWORD pid = start_modal(kDialogForm);
  ASSERT_NE(wait_for_dialog(), nullptr);
  EXPECT_TRUE(same_font);
  EXPECT_EQ(font_height, -10);
  EXPECT_TRUE(mapped);
  key(VK_ESCAPE);
  EXPECT_EQ(wait_for_exit(pid), static_cast<DWORD>(IDCANCEL));
}

TEST_F(DialogTest, AControlOfAClassNobodyRegisteredFailsTheDialogUnlessItMayFail) {
  const DWORD pid = start_modal(kDialogMissingClass);
  // DialogBoxParamW's -1 passes through start_modal as the exit code.
  EXPECT_EQ(wait_for_exit(pid), static_cast<DWORD>(-1));
  EXPECT_EQ(dialog.load(), nullptr);  // WM_INITDIALOG never came
  const auto failed = device->trace().events_of("dialog.control_failed");
  ASSERT_EQ(failed.size(), 1u);
  EXPECT_EQ(failed[0].field("class"), "NoSuchClass32");
  EXPECT_EQ(failed[0].field("id"), std::to_string(kControlUnknown));

  // The failed run left the dialog handle null, so wait_for_dialog really waits for this second
  // dialog and cannot return on a stale handle.
  const DWORD tolerant = start_modal(kDialogTolerant);
  ASSERT_NE(wait_for_dialog(), nullptr);
  EXPECT_NE(control(kControlCaption), nullptr);
  EXPECT_EQ(control(kControlUnknown), nullptr);
  key(VK_ESCAPE);
  EXPECT_EQ(wait_for_exit(tolerant), static_cast<DWORD>(IDCANCEL));
}

TEST_F(DialogTest, AMissingTemplateGivesMinusOne) {
  const DWORD pid = start_modal(999);
  // start_modal exits with 9000 when the library does not load, so -1 shows that the library was
  // there and the template was not.
  EXPECT_EQ(wait_for_exit(pid), static_cast<DWORD>(-1));
}

TEST_F(DialogTest, EndDialogInInitDialogEndsBeforeTheDialogIsShown) {
  std::atomic<HWND> owner{nullptr};
  // Starts as true so that a handler that never ran would fail the check.
  std::atomic<bool> shown_at_end{true};
  handler = [&](HWND window, UINT message, WPARAM, LPARAM) -> INT_PTR {
    if (message != WM_INITDIALOG) return -1;
    EndDialog(window, 0);
    // EndDialog only marks the dialog as ended, so the window still exists here and can be asked
    // whether it is visible.
    shown_at_end = IsWindowVisible(window) != FALSE;
    // This answer skips the recording defaults, so dialog stays null and the test waits for the
    // program's exit instead of for the dialog.
    return TRUE;
  };
  const DWORD pid = start_modal(kDialogForm, 0, &owner);
  EXPECT_EQ(wait_for_exit(pid), 0u);
  EXPECT_FALSE(shown_at_end);
  EXPECT_EQ(device->trace().events_of("dialog.create").size(), 1u);
}

TEST_F(DialogTest, ADialogWithoutAFontUsesTheDefaultUnitsAndDsCenterCentresIt) {
  std::atomic<LONG> base{0};
  const DWORD measurer = start([&] {
    base = GetDialogBaseUnits();
    return DWORD{0};
  });
  EXPECT_EQ(wait_for_exit(measurer), 0u);
  const DWORD pid = start_modal(kDialogPlain);
  ASSERT_NE(wait_for_dialog(), nullptr);
  const RECT whole = device->windows().info(dialog)->rect;
  // The base units come packed, width in the low word and height in the high word. No border is
  // added to the expected size here.
  const int width = round_scale(100, LOWORD(base.load()), 4);
  const int height = round_scale(50, HIWORD(base.load()), 8);
  EXPECT_EQ(whole.right - whole.left, width);
  EXPECT_EQ(whole.bottom - whole.top, height);
  const RECT work = device->windows().work_area();
  EXPECT_EQ(whole.left, work.left + (work.right - work.left - width) / 2);
  EXPECT_EQ(whole.top, work.top + (work.bottom - work.top - height) / 2);
  key(VK_ESCAPE);
  EXPECT_EQ(wait_for_exit(pid), static_cast<DWORD>(IDCANCEL));
}

TEST_F(DialogTest, AModelessDialogRunsInTheProgramsOwnLoop) {
  std::atomic<HWND> made{nullptr};
  const DWORD pid = start([&] {
    HINSTANCE library = LoadLibraryW(u"dialogs.dll");
    // A modeless dialog is closed with DestroyWindow, not EndDialog, so Cancel is caught before
    // procedure sees it. The quit code 7 differs from every dialog command, which proves that the
    // exit came through this loop.
    HWND d = CreateDialogParamW(
        library, MAKEINTRESOURCE(kDialogForm), nullptr,
        [](HWND w, UINT m, WPARAM wp, LPARAM lp) -> INT_PTR {
          if (m == WM_COMMAND && LOWORD(wp) == IDCANCEL) {
            DestroyWindow(w);
            PostQuitMessage(7);
            return TRUE;
          }
          return procedure(w, m, wp, lp);
        },
        42);
    made = d;
    if (!d) return DWORD{1};
    ShowWindow(d, SW_SHOW);
    SetForegroundWindow(d);
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
      // The dialog gets each message first, which is how Escape becomes an IDCANCEL command. A
      // message it has handled must not be dispatched again.
      if (IsDialogMessageW(d, &msg)) continue;
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
    // GetMessageW returned 0 for WM_QUIT, whose wParam carries the code given to PostQuitMessage.
    return static_cast<DWORD>(msg.wParam);
  });
  ASSERT_NE(wait_for_dialog(), nullptr);
  EXPECT_EQ(made.load(), dialog.load());
  EXPECT_EQ(init_param, 42);
  key(VK_ESCAPE);
  EXPECT_EQ(wait_for_exit(pid), 7u);
}

TEST_F(DialogTest, DialogItemHelpersReadAndWriteControlsById) {
  struct Case {
    const char16_t* text;
    BOOL is_signed;
    UINT value;
    BOOL translated;
  };
  // Surrounding blanks are accepted, while stray characters, an empty text, a minus sign in an
  // unsigned read and values out of range give 0 with translated FALSE. The last four rows sit on
  // the limits: 4294967295 fits unsigned and one more does not; 2147483648 is too large when
  // signed, but its negative fits.
  static const Case kCases[] = {
      {u"42", FALSE, 42, TRUE},
      {u"  42  ", FALSE, 42, TRUE},
      {u"-42", TRUE, static_cast<UINT>(-42), TRUE},
      {u"-42", FALSE, 0, FALSE},
      {u"4x2", FALSE, 0, FALSE},
      {u"", FALSE, 0, FALSE},
      {u"4294967295", FALSE, 4294967295u, TRUE},
      {u"4294967296", FALSE, 0, FALSE},
      {u"2147483648", TRUE, 0, FALSE},
      {u"-2147483648", TRUE, 0x80000000u, TRUE},
  };
  std::atomic<int> failures{-1};
  std::string report;
  handler = [&](HWND window, UINT message, WPARAM, LPARAM) -> INT_PTR {
    if (message != WM_INITDIALOG) return -1;
    int bad = 0;
    for (const Case& c : kCases) {
      SetDlgItemTextW(window, kControlCaption, c.text);
      // 2 is neither TRUE nor FALSE, so a call that leaves the flag unwritten fails the case.
      BOOL translated = 2;
      const UINT value = GetDlgItemInt(window, kControlCaption, &translated, c.is_signed);
      if (value != c.value || translated != c.translated) {
        ++bad;
        report += "case failed\n";
      }
    }
    SetDlgItemInt(window, kControlCaption, static_cast<UINT>(-7), TRUE);
    WCHAR text[16] = {};
    if (GetDlgItemTextW(window, kControlCaption, text, 16) != 2 || std::u16string(text) != u"-7")
      ++bad;
    // The buffer still holds "-7" from the read above, so this also checks that a missing control
    // empties it.
    if (GetDlgItemTextW(window, 4711, text, 16) != 0 || text[0] != 0) ++bad;
    // Get with a small buffer cuts the text.
    SetDlgItemTextW(window, kControlCaption, u"abcdef");
    // The size of 4 counts the terminator, which leaves room for three characters.
    if (GetDlgItemTextW(window, kControlCaption, text, 4) != 3 || std::u16string(text) != u"abc")
      ++bad;
    // The short read cut only the copy; the control keeps all six characters.
    if (SendDlgItemMessageW(window, kControlCaption, WM_GETTEXTLENGTH, 0, 0) != 6) ++bad;
    CheckDlgButton(window, kControlVibrate, BST_CHECKED);
    if (IsDlgButtonChecked(window, kControlVibrate) != BST_CHECKED) ++bad;
    // Checks Soft and clears the other buttons in the id range from Loud to Off.
    CheckRadioButton(window, kControlLoud, kControlOff, kControlSoft);
    if (IsDlgButtonChecked(window, kControlLoud) || !IsDlgButtonChecked(window, kControlSoft) ||
        IsDlgButtonChecked(window, kControlOff))
      ++bad;
    // Stored before procedure publishes the dialog handle, so the count is final when
    // wait_for_dialog returns; the initial -1 would show a handler that never got here.
    failures = bad;
    return -1;
  };
  const DWORD pid = start_modal(kDialogForm);
  ASSERT_NE(wait_for_dialog(), nullptr);
  EXPECT_EQ(failures, 0) << report;
  // The same states are read again from outside the program, through the control describers.
  EXPECT_EQ(state(kControlVibrate).checked, true);
  EXPECT_EQ(state(kControlSoft).checked, true);
  EXPECT_EQ(state(kControlLoud).checked, false);
  key(VK_ESCAPE);
  EXPECT_EQ(wait_for_exit(pid), static_cast<DWORD>(IDCANCEL));
}

TEST_F(DialogTest, ATemplateIconIsLoadedIntoItsStatic) {
  std::atomic<bool> has_icon{false};
  handler = [&](HWND window, UINT message, WPARAM, LPARAM) -> INT_PTR {
    if (message != WM_INITDIALOG) return -1;
    HWND picture = GetDlgItem(window, kControlPicture);
    // The static must hold an icon and have no window text.
    has_icon = SendMessageW(picture, STM_GETICON, 0, 0) != 0 && GetWindowTextLengthW(picture) == 0;
    return -1;
  };
  const DWORD pid = start_modal(kDialogForm);
  ASSERT_NE(wait_for_dialog(), nullptr);
  EXPECT_TRUE(has_icon);
  key(VK_ESCAPE);
  EXPECT_EQ(wait_for_exit(pid), static_cast<DWORD>(IDCANCEL));
}
