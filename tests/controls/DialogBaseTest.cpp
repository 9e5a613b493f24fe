// The base dialog-like windows grow from: the push button's click protocol, the static text's
// notification, and the dialog window's procedure (WM_INITDIALOG, DWL_MSGRESULT, WM_CLOSE as
// Cancel, the default button, EndDialog).
#include <gtest/gtest.h>

#include <atomic>

#include "ControlsTestSupport.h"
#include "controls/DialogWindow.h"
#include "ppc/controls.h"
#include "ppc/dialogs.h"

using ppc::test::ControlsTest;

namespace {

// Runs small simulated programs with real message loops and checks what their windows report to a
// parent or a dialog procedure. The test taps or closes windows from outside, lets the device go
// idle and then reads the atomics the procedures filled in. Closing the window leads to WM_DESTROY
// and PostQuitMessage, which ends the loop and lets the program exit with code 0. The command
// counter is shared between tests, so those that use it reset it first.
std::atomic<int> g_commands{0};
std::atomic<WPARAM> g_last_wparam{0};
std::atomic<LPARAM> g_last_lparam{0};

// Records the latest command and counts them all, so a test can tell a single click from a
// repeated one. WM_DESTROY has to post the quit message, or the loop in run_controls would not
// end.
LRESULT parent_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_COMMAND) {
    ++g_commands;
    g_last_wparam = wparam;
    g_last_lparam = lparam;
    return 0;
  }
  if (message == WM_DESTROY) PostQuitMessage(0);
  return DefWindowProcW(window, message, wparam, lparam);
}

// Carries the window handles from the simulated program to the test. It lives on the test's stack
// and the program holds a reference to it, so the tests wait for the program's exit before
// returning.
struct Controls {
  std::atomic<HWND> parent{nullptr};
  std::atomic<HWND> button{nullptr};
  std::atomic<HWND> text{nullptr};
};

// A program with a window holding a button (id 77) and a notifying static text (id 78).
DWORD run_controls(Controls& controls, bool button_enabled) {
  WNDCLASSW c{};
  c.lpfnWndProc = parent_procedure;
  c.lpszClassName = u"ControlParent";
  RegisterClassW(&c);
  HWND parent =
      CreateWindowExW(0, u"ControlParent", u"Parent", WS_VISIBLE, CW_USEDEFAULT, CW_USEDEFAULT,
                      CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, nullptr, nullptr);
  // For a child window the menu argument is the control id, which comes back in the low word of
  // WM_COMMAND's wparam.
  controls.button = CreateWindowExW(
      0, WC_BUTTON, u"Press", WS_CHILD | WS_VISIBLE | (button_enabled ? 0u : WS_DISABLED), 20, 20,
      80, 24, parent, reinterpret_cast<HMENU>(77), nullptr, nullptr);
  controls.text =
      CreateWindowExW(0, WC_STATIC, u"Tap me", WS_CHILD | WS_VISIBLE | SS_NOTIFY, 20, 80, 80, 20,
                      parent, reinterpret_cast<HMENU>(78), nullptr, nullptr);
  controls.parent = parent;
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
  return 0;
}

RECT screen_rect(ppc::kernel::Device& device, HWND window) {
  return device.windows().info(window)->rect;
}

}  // namespace

TEST_F(ControlsTest, AButtonReportsATapThatEndsOnItAsBnClicked) {
  g_commands = 0;
  Controls controls;
  const DWORD pid = start([&] { return run_controls(controls, true); });
  device->run_until_idle();
  ASSERT_NE(controls.button.load(), nullptr);
  const RECT r = screen_rect(*device, controls.button);

  tap_centre(r);
  device->run_until_idle();
  EXPECT_EQ(g_commands, 1);
  // The low word holds the id and the high word the notification. BN_CLICKED is 0, so the whole
  // value is 77.
  EXPECT_EQ(g_last_wparam, MAKEWPARAM(77, BN_CLICKED));
  EXPECT_EQ(g_last_lparam, reinterpret_cast<LPARAM>(controls.button.load()));

  // Down on the button, up beside it: no click, and the button is released.
  device->windows().stylus_down(r.left + 5, r.top + 5);
  device->run_until_idle();
  device->windows().stylus_move(r.right + 30, r.top + 5);
  device->windows().stylus_up(r.right + 30, r.top + 5);
  device->run_until_idle();
  EXPECT_EQ(g_commands, 1);

  device->windows().post_close(controls.parent);
  EXPECT_EQ(wait_for_exit(pid), 0u);
}

TEST_F(ControlsTest, ADisabledButtonIgnoresTheStylus) {
  g_commands = 0;
  Controls controls;
  const DWORD pid = start([&] { return run_controls(controls, false); });
  device->run_until_idle();
  tap_centre(screen_rect(*device, controls.button));
  device->run_until_idle();
  // The enabled button raises this count with the same tap, so 0 here comes from WS_DISABLED.
  EXPECT_EQ(g_commands, 0);
  device->windows().post_close(controls.parent);
  EXPECT_EQ(wait_for_exit(pid), 0u);
}

TEST_F(ControlsTest, ANotifyingStaticReportsATap) {
  g_commands = 0;
  Controls controls;
  const DWORD pid = start([&] { return run_controls(controls, true); });
  device->run_until_idle();
  tap_centre(screen_rect(*device, controls.text));
  device->run_until_idle();
  EXPECT_EQ(g_commands, 1);
  // Static texts send this only with the SS_NOTIFY style, which run_controls sets.
  EXPECT_EQ(g_last_wparam, MAKEWPARAM(78, STN_CLICKED));
  device->windows().post_close(controls.parent);
  EXPECT_EQ(wait_for_exit(pid), 0u);
}

namespace {

std::atomic<LPARAM> g_init_param{0};
std::atomic<int> g_cancels{0};

// Returns TRUE for messages it has handled and FALSE to leave them to the dialog window's
// defaults. On Cancel it destroys the window itself, and the resulting WM_DESTROY ends the
// program's loop.
INT_PTR recording_dialog(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_INITDIALOG: g_init_param = lparam; return TRUE;
    // The TRUE returned here only means "handled"; the sender receives the 1234 stored in
    // DWL_MSGRESULT.
    case WM_APP: SetWindowLongW(dialog, DWL_MSGRESULT, 1234); return TRUE;
    case WM_COMMAND:
      if (LOWORD(wparam) == IDCANCEL) {
        ++g_cancels;
        DestroyWindow(dialog);
      }
      return TRUE;
    case WM_DESTROY: PostQuitMessage(0); return TRUE;
    default: return FALSE;
  }
}

}  // namespace

TEST_F(ControlsTest, ADialogWindowRunsItsDialogProcedureWithTheDialogDefaults) {
  g_cancels = 0;
  std::atomic<HWND> dialog{nullptr};
  const DWORD pid = start([&] {
    ppc::controls::DialogSpec spec;
    spec.title = u"Plain";
    spec.style = WS_POPUP | WS_VISIBLE;
    spec.procedure = recording_dialog;
    spec.init_param = 0x5150;
    HWND d = ppc::controls::create_dialog_window(spec);
    // The exit codes 1 to 5 name the step that failed, since the checks run inside the simulated
    // program.
    if (!d) return DWORD{1};
    if (SendMessageW(d, WM_APP, 0, 0) != 1234) return DWORD{2};
    // Without a default button the answer is 0. Once id 9 is set, the low word is 9 and the high
    // word is DC_HASDEFID, which marks the id as valid.
    if (SendMessageW(d, DM_GETDEFID, 0, 0) != 0) return DWORD{3};
    SendMessageW(d, DM_SETDEFID, 9, 0);
    if (SendMessageW(d, DM_GETDEFID, 0, 0) != MAKELRESULT(9, DC_HASDEFID)) return DWORD{4};
    // A static window is not a dialog, so EndDialog must refuse it and set the invalid-handle
    // error.
    HWND plain =
        CreateWindowExW(0, WC_STATIC, u"", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    if (EndDialog(plain, 1) || GetLastError() != ERROR_INVALID_WINDOW_HANDLE) return DWORD{5};
    // Published only after the checks above have passed, so a null handle in the test means that
    // one of them failed.
    dialog = d;
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
    return DWORD{0};
  });
  device->run_until_idle();
  ASSERT_NE(dialog.load(), nullptr);
  // The value given in init_param arrives as the lparam of WM_INITDIALOG.
  EXPECT_EQ(g_init_param, 0x5150);
  auto info = device->windows().info(dialog);
  ASSERT_TRUE(info);
  EXPECT_EQ(info->class_name, u"Dialog");
  EXPECT_TRUE(info->visible);
  // WM_CLOSE reaches the dialog procedure as the Cancel command.
  device->windows().post_close(dialog);
  EXPECT_EQ(wait_for_exit(pid), 0u);
  // Exactly one Cancel must arrive: destroying the dialog from within the command must not cause a
  // second.
  EXPECT_EQ(g_cancels, 1);
}
