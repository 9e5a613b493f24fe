// A dialog as the handset shows it: full screen below the navigation bar with the title-bar OK
// button (SHInitDialog), a menu bar of its own (SHCreateMenuBar, empty or with buttons whose
// menus open above the bar), the input panel that the dialog makes room for, and tap-and-hold.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "controls/DialogTestSupport.h"
#include "controls/MenuLevers.h"
#include "kernel/Device.h"
#include "ppc/aygshell.h"
#include "ppc/edit.h"
#include "ppc/shell.h"
#include "shell/Boot.h"
#include "shell/InputLevers.h"
#include "shell/InputPanel.h"
#include "shell/ScreenLevers.h"

namespace {

class FullScreenDialog : public ppc::test::DialogTest {
 protected:
  static inline std::vector<WPARAM> raw_commands;
  static inline std::vector<WPARAM> settings;
  static inline std::vector<std::pair<WPARAM, LPARAM>> init_popups;
  static inline std::atomic<DWORD> init_flags{5};
  static inline std::atomic<DWORD> bar_flags{SHCMBF_EMPTYBAR};
  static inline std::atomic<BOOL> set_up{FALSE};

  void SetUp() override {
    DialogTest::SetUp();
    std::string error;
    ASSERT_TRUE(ppc::shell::boot_device(*device, error)) << error;
    device->run_for(2'000);
    raw_commands.clear();
    settings.clear();
    init_popups.clear();
    init_flags = SHIDIF_DONEBUTTON | SHIDIF_SIZEDLGFULLSCREEN;
    bar_flags = SHCMBF_EMPTYBAR;
    set_up = FALSE;
    handler = [](HWND window, UINT message, WPARAM wparam, LPARAM lparam) -> INT_PTR {
      switch (message) {
        case WM_INITDIALOG: {
          SHINITDLGINFO info{SHIDIM_FLAGS, window, init_flags};
          set_up = SHInitDialog(&info);
          SHMENUBARINFO bar{};
          bar.cbSize = sizeof bar;
          bar.hwndParent = window;
          bar.dwFlags = bar_flags;
          bar.nToolBarId = kMenuContext;
          bar.hInstRes = reinterpret_cast<HINSTANCE>(GetWindowLongW(window, GWL_HINSTANCE));
          SHCreateMenuBar(&bar);
          return -1;
        }
        case WM_COMMAND:
          // The edit boxes' focus notifications are not what these tests are about.
          if (LOWORD(wparam) != kControlName && LOWORD(wparam) != kControlCount)
            raw_commands.push_back(wparam);
          // Only the title-bar OK ends the dialog.
          if (wparam == PPC_OK_BUTTON_COMMAND) EndDialog(window, IDOK);
          return TRUE;
        case WM_SETTINGCHANGE: settings.push_back(wparam); return TRUE;
        case WM_INITMENUPOPUP: init_popups.emplace_back(wparam, lparam); return TRUE;
        default: return -1;
      }
    };
  }
};

}  // namespace

TEST_F(FullScreenDialog, ValueFiveFillsTheScreenBelowTheNavigationBarWithTheOkButton) {
  const DWORD pid = start_modal(kDialogForm);
  ASSERT_NE(wait_for_dialog(), nullptr);
  EXPECT_TRUE(set_up);
  const auto info = device->windows().info(dialog);
  ASSERT_TRUE(info);
  EXPECT_EQ(info->rect.left, 0);
  EXPECT_EQ(info->rect.top, 26);
  EXPECT_EQ(info->rect.right, 240);
  EXPECT_EQ(info->rect.bottom, 320 - 26);
  EXPECT_EQ(info->style & (WS_BORDER | WS_DLGFRAME), 0u) << "a full-screen dialog has no frame";
  EXPECT_NE(info->ex_style & WS_EX_CAPTIONOKBTN, 0u);
  // An empty bar has no buttons.
  EXPECT_TRUE(ppc::shell::menu_bar_buttons(*device).empty());

  // Enter sends a plain IDOK, which this dialog ignores; the title-bar OK ends it.
  key(VK_RETURN);
  EXPECT_EQ(raw_commands, (std::vector<WPARAM>{MAKEWPARAM(IDOK, BN_CLICKED)}));
  std::string error;
  ASSERT_TRUE(ppc::shell::press_ok_button(*device, &error)) << error;
  EXPECT_EQ(wait_for_exit(pid), static_cast<DWORD>(IDOK));
  EXPECT_EQ(raw_commands.back(), PPC_OK_BUTTON_COMMAND);
  // With the dialog gone, nothing in front shows an OK button.
  EXPECT_FALSE(ppc::shell::press_ok_button(*device, &error));
}

TEST_F(FullScreenDialog, TheOtherSizesLeaveRoomOrNot) {
  init_flags = SHIDIF_DONEBUTTON | SHIDIF_FULLSCREENNOMENUBAR;
  const DWORD pid = start_modal(kDialogForm);
  ASSERT_NE(wait_for_dialog(), nullptr);
  EXPECT_EQ(device->windows().info(dialog)->rect.bottom, 320);
  ASSERT_TRUE(ppc::shell::press_ok_button(*device));
  EXPECT_EQ(wait_for_exit(pid), static_cast<DWORD>(IDOK));
}

TEST_F(FullScreenDialog, TheInputPanelComesUpUnderTheDialogWhichMakesRoomForIt) {
  const DWORD pid = start_modal(kDialogForm);
  ASSERT_NE(wait_for_dialog(), nullptr);
  EXPECT_FALSE(ppc::shell::input_panel_shown(*device));
  ASSERT_TRUE(ppc::shell::set_input_panel(*device, true));
  device->run_until_idle();
  EXPECT_TRUE(ppc::shell::input_panel_shown(*device));
  EXPECT_EQ(device->windows().info(dialog)->rect.bottom, 320 - 26 - 80);
  EXPECT_EQ(settings, (std::vector<WPARAM>{SPI_SETSIPINFO}));
  const HWND panel = device->windows().find_window(ppc::shell::kInputPanelClass);
  ASSERT_NE(panel, nullptr);
  const auto panel_info = device->windows().info(panel);
  EXPECT_TRUE(panel_info->visible);
  EXPECT_EQ(panel_info->rect.top, 320 - 26 - 80);

  // Its keys type into the focused box: "q" is the first key of the second row, which starts
  // half a key in.
  ASSERT_EQ(focus(), control(kControlName));
  device->windows().tap(panel_info->rect.left + 15, panel_info->rect.top + 25);
  device->run_until_idle();
  EXPECT_EQ(state(kControlName).edit_text, u"q");

  ASSERT_TRUE(ppc::shell::set_input_panel(*device, false));
  device->run_until_idle();
  EXPECT_EQ(device->windows().info(dialog)->rect.bottom, 320 - 26);
  EXPECT_FALSE(device->windows().info(panel)->visible);
  ASSERT_TRUE(ppc::shell::press_ok_button(*device));
  EXPECT_EQ(wait_for_exit(pid), static_cast<DWORD>(IDOK));
}

TEST_F(FullScreenDialog, AMenuBarButtonOpensItsMenuAboveTheBar) {
  bar_flags = SHCMBF_HMENU;
  const DWORD pid = start_modal(kDialogForm);
  ASSERT_NE(wait_for_dialog(), nullptr);
  EXPECT_EQ(ppc::shell::menu_bar_buttons(*device), (std::vector<std::u16string>{u"Edit"}));
  std::string error;
  ASSERT_TRUE(ppc::shell::tap_menu_bar_button(*device, u"edit", &error)) << error;
  device->run_until_idle();
  const auto menus = ppc::controls::open_popup_menus(*device);
  ASSERT_EQ(menus.size(), 1u);
  EXPECT_EQ(menus[0].rect.bottom, 320 - 26) << "the menu stands on the bar";
  EXPECT_EQ(menus[0].rect.left, 0);
  ASSERT_EQ(init_popups.size(), 1u);
  EXPECT_EQ(init_popups[0].second, MAKELPARAM(0, FALSE));
  ASSERT_TRUE(ppc::controls::choose_menu_item(*device, u"Copy", &error)) << error;
  device->run_until_idle();
  EXPECT_EQ(raw_commands, (std::vector<WPARAM>{MAKEWPARAM(kCommandCopy, 0)}));
  EXPECT_FALSE(ppc::shell::tap_menu_bar_button(*device, u"Reply", &error));
  EXPECT_NE(error.find("\"Edit\""), std::string::npos) << error;

  // The same through the stylus: the button is at the bar's left end.
  device->windows().tap(10, 320 - 13);
  device->run_until_idle();
  EXPECT_EQ(ppc::controls::open_popup_menus(*device).size(), 1u);
  device->windows().key_down(VK_ESCAPE);
  device->run_until_idle();
  ASSERT_TRUE(ppc::shell::press_ok_button(*device));
  EXPECT_EQ(wait_for_exit(pid), static_cast<DWORD>(IDOK));
}

namespace {

std::atomic<DWORD> g_gesture{12345};

LRESULT gesture_window(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_LBUTTONDOWN) {
    SHRGINFO info{
        sizeof(SHRGINFO), window, {GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)}, SHRG_RETURNCMD};
    g_gesture = SHRecognizeGesture(&info);
    return 0;
  }
  if (message == WM_DESTROY) PostQuitMessage(0);
  return DefWindowProcW(window, message, wparam, lparam);
}

}  // namespace

TEST_F(FullScreenDialog, HoldingTheStylusStillIsAContextMenuGestureAndATapIsNot) {
  std::atomic<HWND> window{nullptr};
  const DWORD pid = start([&] {
    WNDCLASSW c{};
    c.lpfnWndProc = gesture_window;
    c.lpszClassName = u"GestureProbe";
    RegisterClassW(&c);
    window = CreateWindowExW(0, u"GestureProbe", u"Hold", WS_POPUP | WS_VISIBLE, 0, 26, 240, 268,
                             nullptr, nullptr, nullptr, nullptr);
    SetForegroundWindow(window);
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
    return DWORD{0};
  });
  device->run_until_idle();
  ASSERT_NE(window.load(), nullptr);

  EXPECT_EQ(ppc::shell::hold_stylus(*device, 100, 150), "");
  device->run_until_idle();
  EXPECT_EQ(g_gesture, GN_CONTEXTMENU);

  g_gesture = 12345;
  device->windows().tap(100, 150);
  device->run_until_idle();
  EXPECT_EQ(g_gesture, 0u);

  // Held, but sliding away before the time is up: no gesture.
  g_gesture = 12345;
  device->windows().stylus_down(100, 150);
  device->run_for(200);
  device->windows().stylus_move(130, 150);
  device->run_for(PPC_GESTURE_HOLD_MS);
  device->windows().stylus_up(130, 150);
  device->run_until_idle();
  EXPECT_EQ(g_gesture, 0u);

  device->windows().post_close(window);
  EXPECT_EQ(wait_for_exit(pid), 0u);
}

TEST_F(FullScreenDialog, TheDialogIsDrawnWithItsControlsMarksAndMenu) {
  bar_flags = SHCMBF_HMENU;
  const DWORD pid = start_modal(kDialogForm);
  ASSERT_NE(wait_for_dialog(), nullptr);
  type(u"Ann");
  tap_control(kControlVibrate);
  tap_control(kControlSoft);
  std::string error;
  auto screen = ppc::shell::capture_screen(*device, error);
  ASSERT_TRUE(screen) << error;
  if (const char* dir = std::getenv("PPC_SCREENSHOT_DIR"))
    ppc::shell::write_screenshot(*device, std::string(dir) + "/full_screen_dialog.png", error);

  // The tick of the checked box and the dot of the checked radio button are dark pixels in the
  // middle of their marks; the unchecked button's circle is white inside.
  auto dark_in_mark = [&](int id) {
    const RECT r = rect(id);
    const int top = (r.top + r.bottom) / 2 - 6;
    int dark = 0;
    for (int y = top + 3; y < top + 10; ++y)
      for (int x = r.left + 3; x < r.left + 10; ++x)
        if ((screen->pixel(x, y) & 0xFFFFFF) < 0x404040) ++dark;
    return dark;
  };
  EXPECT_GT(dark_in_mark(kControlVibrate), 5);
  EXPECT_GT(dark_in_mark(kControlSoft), 5);
  EXPECT_EQ(dark_in_mark(kControlLoud), 0);
  EXPECT_EQ(dark_in_mark(kControlOff), 0);
  // The group box's frame runs round its radio buttons without hiding them.
  const RECT group = rect(kControlGroup);
  EXPECT_LT(screen->pixel(group.left, group.bottom - 1) & 0xFFFFFF, 0x404040u);

  ASSERT_TRUE(ppc::shell::tap_menu_bar_button(*device, u"Edit", &error)) << error;
  device->run_until_idle();
  if (const char* dir = std::getenv("PPC_SCREENSHOT_DIR"))
    ppc::shell::write_screenshot(*device, std::string(dir) + "/full_screen_dialog_menu.png", error);
  const auto menus = ppc::controls::open_popup_menus(*device);
  ASSERT_EQ(menus.size(), 1u);
  screen = ppc::shell::capture_screen(*device, error);
  ASSERT_TRUE(screen);
  // The greyed item's text is grey, the others' black: look for the darkest pixel of each row.
  auto darkest = [&](const RECT& r) {
    std::uint32_t least = 0xFFFFFF;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x)
        least = std::min(least, screen->pixel(x, y) & 0xFFFFFF);
    return least;
  };
  EXPECT_EQ(darkest(menus[0].items[0].rect), 0u) << "Cut";
  EXPECT_GT(darkest(menus[0].items[4].rect), 0x404040u) << "Grey";
  device->windows().key_down(VK_ESCAPE);
  device->run_until_idle();
  ASSERT_TRUE(ppc::shell::press_ok_button(*device));
  EXPECT_EQ(wait_for_exit(pid), static_cast<DWORD>(IDOK));
}
