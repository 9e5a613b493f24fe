// The phone program: started at boot, its hidden window "MSCprog" with a first child and its
// dialog of the same title, the way the resident program finds, subclasses and drives them.
#include <gtest/gtest.h>

#include <atomic>

#include "AppsTestSupport.h"
#include "apps/PhoneProgram.h"
#include "apps/Programs.h"
#include "shell/Boot.h"

using ppc::test::AppsTest;
using ppc::test::run_in_process;

namespace {

// Checks the phone program from outside, through its window handles, the device's trace and
// simulated processes that act as other programs. Boot or an explicit start creates a hidden main
// window and a hidden dialog; a second start or a command brings the dialog up, and closing it
// only hides it. The previous-procedure globals and the counters link the first test's process
// with the replacement procedures it installs, so the counts can still be checked after that
// process has ended.
std::atomic<WNDPROC> g_phone_previous{nullptr};
std::atomic<WNDPROC> g_child_previous{nullptr};
std::atomic<int> g_phone_seen{0};
std::atomic<int> g_child_seen{0};

// Counts the forwarding message, then hands it and everything else to the previous procedure.
// Without that pass-through the phone program would not react, and the trace event checked later
// would be absent.
LRESULT watching_phone(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == ppc::apps::kPhoneForwardingChanged) ++g_phone_seen;
  return CallWindowProcW(g_phone_previous, window, message, wparam, lparam);
}

LRESULT watching_child(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == 1026) ++g_child_seen;
  return CallWindowProcW(g_child_previous, window, message, wparam, lparam);
}

}  // namespace

TEST_F(AppsTest, ThePhoneProgramStartsAtBootWithItsHiddenWindows) {
  std::string error;
  ASSERT_TRUE(ppc::shell::boot_device(*device, error)) << error;
  HWND phone = wait_for_window(u"MSCprog");
  ASSERT_NE(phone, nullptr);
  EXPECT_EQ(running(ppc::apps::kPhoneProgram), 1);
  auto info = device->windows().info(phone);
  EXPECT_EQ(info->title, u"Phone");
  EXPECT_FALSE(info->visible);
  // The main window has the title Phone too, so the class name is what picks out the dialog.
  HWND dialog = device->windows().find_window(u"Dialog", u"Phone");
  ASSERT_NE(dialog, nullptr);
  EXPECT_FALSE(device->windows().info(dialog)->visible);
  EXPECT_EQ(device->windows().info(dialog)->process_id, info->process_id);
  EXPECT_NE(device->windows().foreground_window(), dialog);

  // The phone window keeps its handle: the same window a second later.
  ASSERT_TRUE(device->run_for(1000).ok());
  EXPECT_EQ(device->windows().find_window(u"MSCprog"), phone);

  // What the resident program relies on, seen from a program of its own.
  const DWORD code = run_in_process(*device, [] {
    // The exit code tells which lookup failed: 1 for the main window, 2 for its child or the
    // child's class name, 3 for a different class, 4 for a dialog that is absent or already
    // visible.
    HWND found = FindWindowW(u"MSCprog", nullptr);
    if (!found) return DWORD{1};
    HWND child = GetWindow(found, GW_CHILD);
    char16_t name[32] = {};
    if (!child || GetClassNameW(child, name, 32) == 0) return DWORD{2};
    if (std::u16string_view(name) != u"MSCprog_Child") return DWORD{3};
    char16_t title[256] = {};
    // The dialog is looked up by the main window's own title, so the two titles have to stay
    // equal.
    GetWindowTextW(found, title, 256);
    HWND phone_dialog = FindWindowW(u"Dialog", title);
    if (!phone_dialog || IsWindowVisible(phone_dialog)) return DWORD{4};
    // Every message passes through replacement procedures installed on both windows.
    g_phone_previous = reinterpret_cast<WNDPROC>(
        SetWindowLongW(found, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(watching_phone)));
    g_child_previous = reinterpret_cast<WNDPROC>(
        SetWindowLongW(child, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(watching_child)));
    // SendMessageW returns only after the window procedure has run, so both counts are complete
    // before the procedures are put back.
    SendMessageW(found, ppc::apps::kPhoneForwardingChanged, 1, 1);
    SendMessageW(child, 1026, 0, 0);
    // The Today item's phone icon: the dialog to the front, then its command.
    SetForegroundWindow(reinterpret_cast<HWND>(reinterpret_cast<std::uintptr_t>(phone_dialog) | 1));
    SendMessageW(phone_dialog, WM_COMMAND, ppc::apps::kPhoneShowCommand, 0);
    // Put back before this process ends, so later messages to the two windows go straight to their
    // original procedures.
    SetWindowLongW(found, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(g_phone_previous.load()));
    SetWindowLongW(child, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(g_child_previous.load()));
    return DWORD{0};
  });
  EXPECT_EQ(code, 0u);
  EXPECT_EQ(g_phone_seen, 1);
  EXPECT_EQ(g_child_seen, 1);
  auto forwarding = device->trace().events_of("app.cprog.forwarding");
  ASSERT_EQ(forwarding.size(), 1u);
  EXPECT_EQ(forwarding[0].field("state"), "on");
  EXPECT_EQ(forwarding[0].field("lparam"), "1");
  device->run_until_idle();
  EXPECT_TRUE(device->windows().info(dialog)->visible);
  EXPECT_EQ(device->windows().foreground_window(), dialog);

  // Closing the dialer puts it away; the phone program stays.
  ASSERT_TRUE(device->windows().post_close(dialog));
  device->run_until_idle();
  EXPECT_FALSE(device->windows().info(dialog)->visible);
  EXPECT_EQ(running(ppc::apps::kPhoneProgram), 1);
  EXPECT_EQ(device->windows().find_window(u"MSCprog"), phone);
}

TEST_F(AppsTest, StartingThePhoneAgainBringsUpTheRunningDialer) {
  const DWORD first = start(ppc::apps::kPhoneProgram);
  ASSERT_NE(wait_for_window(u"MSCprog"), nullptr);
  HWND dialog = device->windows().find_window(u"Dialog", u"Phone");
  ASSERT_NE(dialog, nullptr);
  EXPECT_FALSE(device->windows().info(dialog)->visible);

  // The bare name, without folder or extension, must lead to the same program. The new process
  // brings up the running dialer and ends with code 0 instead of staying as a second instance.
  const DWORD second = start(u"cprog");
  EXPECT_EQ(wait_for_exit(second), 0u);
  device->run_until_idle();
  EXPECT_TRUE(device->windows().info(dialog)->visible);
  EXPECT_EQ(device->windows().foreground_window(), dialog);
  EXPECT_FALSE(ended(first));
  EXPECT_EQ(running(ppc::apps::kPhoneProgram), 1);
}

TEST_F(AppsTest, TheDialerTakesKeypadTaps) {
  start(ppc::apps::kPhoneProgram);
  ASSERT_NE(wait_for_window(u"MSCprog"), nullptr);
  HWND dialog = device->windows().find_window(u"Dialog", u"Phone");
  start(ppc::apps::kPhoneProgram);  // brings the dialer up
  // Nothing waits for the second process to end here, so the dialog becoming visible is the signal
  // to go on.
  device->run_until([&] { return device->windows().info(dialog)->visible; }, 5000);
  ASSERT_TRUE(device->windows().info(dialog)->visible);
  // The keys 1 and 0 of the 3 x 4 keypad (1 2 3 / 4 5 6 / 7 8 9 / * 0 #).
  std::atomic<HWND> display{nullptr};
  std::atomic<HWND> one{nullptr};
  std::atomic<HWND> zero{nullptr};
  run_in_process(*device, [&] {
    // The key ids count through the keypad from 1001, row by row: 0 is the eleventh key (row 4,
    // column 2), so its id is 1000 + 11 = 1011. Id 1000 is the number display.
    display = GetDlgItem(dialog, 1000);
    one = GetDlgItem(dialog, 1001);
    zero = GetDlgItem(dialog, 1011);
    return DWORD{0};
  });
  ASSERT_NE(one.load(), nullptr);
  ASSERT_NE(zero.load(), nullptr);
  // Tapping 1, 0, 1 must give "101", which shows that digits are appended and that a key can be
  // used again. Idling after a tap lets it be handled before the next one.
  for (HWND key : {one.load(), zero.load(), one.load()}) {
    const RECT r = device->windows().info(key)->rect;
    device->windows().tap((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    device->run_until_idle();
  }
  EXPECT_EQ(device->windows().info(display)->title, u"101");
}
