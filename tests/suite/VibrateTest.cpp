// The call-response vibrate pulse and the messenger hook's view of the sign-in.
#include <gtest/gtest.h>

#include "Resident.h"
#include "SuiteTestSupport.h"
#include "hw/HardwareLevers.h"
#include "kernel/Device.h"
#include "resident/MainHandlers.h"
#include "resident/Subclass.h"
#include "support/TestDevice.h"

namespace {

TEST(VibratePulse, OneAndAHalfSecondsOnThenOff) {
  auto device = ppc::test::make_device();
  const DWORD pid = device->spawn(u"\\Windows\\kivoplus.exe", u"", [] {
    VibratePulse();
    return DWORD{0};
  });
  // One second in, the 1.5 second pulse must still be on.
  device->run_for(1'000);
  EXPECT_TRUE(ppc::hw::vibrator_on(*device));
  // The program returns as soon as VibratePulse does, so its end marks the end of the pulse; the
  // vibrator is checked only after that.
  ASSERT_TRUE(device->run_until([&] { return device->process_info(pid)->ended; }, 5'000));
  EXPECT_FALSE(ppc::hw::vibrator_on(*device));
  EXPECT_EQ(ppc::hw::last_vibration_ms(*device), 1'500u);
}

TEST(VibratePulse, AProgramEndedDuringThePulseLeavesTheVibratorOff) {
  auto device = ppc::test::make_device();
  const DWORD pid = device->spawn(u"\\Windows\\kivoplus.exe", u"", [] {
    VibratePulse();
    return DWORD{0};
  });
  // 500 ms falls inside the pulse, so the shutdown comes before the program can reach the point
  // where it would switch the vibrator off itself.
  device->run_for(500);
  ASSERT_TRUE(ppc::hw::vibrator_on(*device));
  device->shutdown();
  EXPECT_FALSE(ppc::hw::vibrator_on(*device));
  (void)pid;
}

// Gives the test window default handling, so the changes to the flags come from the hook placed
// over it.
LRESULT Plain(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcW(window, message, wParam, lParam);
}

TEST(MessengerHook, FollowsTheSignInCommandAndTheMessengersReports) {
  auto device = ppc::test::make_device();
  suite_test::run_as_program(*device, [] {
    WNDCLASSW wc{};
    wc.lpfnWndProc = Plain;
    wc.lpszClassName = u"MessengerHookTest";
    RegisterClassW(&wc);
    HWND window = CreateWindowExW(0, u"MessengerHookTest", u"", 0, 0, 0, 10, 10, nullptr, nullptr,
                                  nullptr, nullptr);
    // Both flags are globals of the program, so they get a known start before the hook sees its
    // first message.
    messengerSignInPending = false;
    messengerConnected = false;
    SubclassWindow(window, MessengerWindowHook);
    // SendMessageW to a window of the same thread calls its procedure directly, so the flags can
    // be checked on the next line without a message loop. Command 204 sets pending; message 1029
    // then reports connected and 1030 not connected, and either one clears pending.
    SendMessageW(window, WM_COMMAND, 204, 0);
    EXPECT_TRUE(messengerSignInPending.load());
    SendMessageW(window, 1029, 0, 0);
    EXPECT_TRUE(messengerConnected.load());
    EXPECT_FALSE(messengerSignInPending.load());
    // A sign-out command: pending again, then the messenger reports it.
    SendMessageW(window, WM_COMMAND, 204, 0);
    EXPECT_TRUE(messengerSignInPending.load());
    SendMessageW(window, 1030, 0, 0);
    EXPECT_FALSE(messengerConnected.load());
    EXPECT_FALSE(messengerSignInPending.load());
    // Two commands in a row: the second one cancels what the first started.
    SendMessageW(window, WM_COMMAND, 204, 0);
    // Set by hand while the first command is still pending, so that the second command can be seen
    // to clear both flags and not just pending.
    messengerConnected = true;
    SendMessageW(window, WM_COMMAND, 204, 0);
    EXPECT_FALSE(messengerSignInPending.load());
    EXPECT_FALSE(messengerConnected.load());
    RestoreSubclassedWindows();
  });
}

}  // namespace
