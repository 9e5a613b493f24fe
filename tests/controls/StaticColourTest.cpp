// Statics and check boxes take their colours and font from the dialog's WM_CTLCOLORSTATIC
// answer: the text colour and font the dialog selects into the DC, and the brush it returns
// for the background (the way a dialog draws a blue, bold heading).
#include <gtest/gtest.h>

#include "DialogTestSupport.h"
#include "kernel/Device.h"
#include "shell/ScreenLevers.h"

using ppc::test::DialogTest;

namespace {

constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kPaleGreen = RGB(200, 255, 200);

struct Counts {
  int blue = 0;
  int green = 0;
  int dark = 0;
};

Counts count(const ppc::gdi::Surface& screen, const RECT& r) {
  Counts c;
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x) {
      const auto p = screen.pixel(x, y) & 0xFFFFFF;
      if (p == 0x0000FF) ++c.blue;  // 0x00RRGGBB
      if (p == 0xC8FFC8) ++c.green;
      // Black-ish: every component dark (a dark blue edge of a blue letter does not count).
      if ((p >> 16) < 0x40 && ((p >> 8) & 0xFF) < 0x40 && (p & 0xFF) < 0x40) ++c.dark;
    }
  return c;
}

}  // namespace

TEST_F(DialogTest, TheDialogsStaticColourAnswerPaintsTextAndBackground) {
  static HBRUSH green = nullptr;
  static HFONT bold = nullptr;
  handler = [](HWND window, UINT message, WPARAM wparam, LPARAM lparam) -> INT_PTR {
    if (message == WM_INITDIALOG) {
      green = CreateSolidBrush(kPaleGreen);
      LOGFONTW font{};
      GetObjectW(reinterpret_cast<HFONT>(SendMessageW(window, WM_GETFONT, 0, 0)), sizeof font,
                 &font);
      font.lfWeight = FW_BOLD;
      bold = CreateFontIndirectW(&font);
      return -1;
    }
    if (message == WM_DESTROY) {
      DeleteObject(green);
      DeleteObject(bold);
      return -1;
    }
    if (message != WM_CTLCOLORSTATIC) return -1;
    auto dc = reinterpret_cast<HDC>(wparam);
    if (GetDlgCtrlID(reinterpret_cast<HWND>(lparam)) == kControlCaption) {
      SetTextColor(dc, kBlue);
      SelectObject(dc, bold);
    }
    return reinterpret_cast<INT_PTR>(green);
  };
  const DWORD pid = start_modal(kDialogForm);
  ASSERT_NE(wait_for_dialog(), nullptr);
  std::string error;
  const auto screen = ppc::shell::capture_screen(*device, error);
  ASSERT_TRUE(screen) << error;
  const Counts caption = count(*screen, rect(kControlCaption));
  EXPECT_GT(caption.blue, 10) << "the heading's text is blue";
  EXPECT_GT(caption.green, 50) << "on the dialog's brush";
  EXPECT_EQ(caption.dark, 0);
  // The check box is a static-coloured control too: its background is the brush, its text
  // keeps the default colour.
  const Counts box = count(*screen, rect(kControlVibrate));
  EXPECT_GT(box.green, 50);
  EXPECT_EQ(box.blue, 0);
  EXPECT_GT(box.dark, 10);
  key(VK_ESCAPE);
  EXPECT_EQ(wait_for_exit(pid), static_cast<DWORD>(IDCANCEL));
}

// A BS_MULTILINE check box wraps its text at word breaks and centres the lines as a block, so
// that ink reaches the top and the bottom of a box two lines tall.
TEST_F(DialogTest, AMultilineCheckBoxWrapsItsText) {
  const DWORD pid = start_modal(kDialogForm);
  ASSERT_NE(wait_for_dialog(), nullptr);
  std::string error;
  const auto screen = ppc::shell::capture_screen(*device, error);
  ASSERT_TRUE(screen) << error;
  const RECT box = rect(kControlWrapped);
  const int third = (box.bottom - box.top) / 3;
  const RECT text{box.left + 20, box.top, box.right, box.bottom};
  EXPECT_GT(count(*screen, RECT{text.left, text.top, text.right, text.top + third}).dark, 5)
      << "the first line";
  EXPECT_GT(count(*screen, RECT{text.left, text.bottom - third, text.right, text.bottom}).dark, 5)
      << "the second line";
  key(VK_ESCAPE);
  EXPECT_EQ(wait_for_exit(pid), static_cast<DWORD>(IDCANCEL));
}
