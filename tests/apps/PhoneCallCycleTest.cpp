// The phone program's call cycle and line messages as a program that subclasses its windows sees
// them: timers 1, 5, 10 and 4 on the phone window and 1026 to its first child in the order of a
// call, 32775 when the radio is ready, 32777 and 32793 when the network reports forwarding
// changed from outside, 32774 from the phone settings, and a new window after a restart.
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <string>
#include <vector>

#include "AppsTestSupport.h"
#include "apps/PhoneLevers.h"
#include "apps/PhoneProgram.h"
#include "apps/PhoneSettings.h"
#include "apps/Programs.h"
#include "ppc/controls.h"
#include "ppc/dialogbox.h"
#include "telephony/Radio.h"
#include "telephony/TelephonyLevers.h"

using namespace ppc::telephony;

namespace ppc::test {

namespace {

// What the replacement procedures saw, written on the phone program's thread and read by the
// test while the device is quiet. Each entry: window (0 phone, 1 child), message, wParam, lParam.
struct Seen {
  int window;
  UINT message;
  WPARAM wparam;
  LPARAM lparam;
};
constexpr std::size_t kLogSize = 1024;
std::array<std::atomic<std::uint64_t>, kLogSize> g_log;
std::atomic<std::size_t> g_count{0};
std::atomic<WNDPROC> g_phone_previous{nullptr};
std::atomic<WNDPROC> g_child_previous{nullptr};

void log(int window, UINT message, WPARAM wparam, LPARAM lparam) {
  const std::size_t at = g_count++;
  if (at >= kLogSize) return;
  g_log[at] = static_cast<std::uint64_t>(window) << 56 | static_cast<std::uint64_t>(message) << 32 |
              (static_cast<std::uint64_t>(wparam) & 0xFFFF) << 16 |
              (static_cast<std::uint64_t>(lparam) & 0xFFFF);
}

bool watched(UINT message) {
  switch (message) {
    case WM_TIMER:
    case apps::kPhoneScreenUpdate:
    case apps::kPhoneForwardingChanged:
    case apps::kPhoneRadioReady:
    case apps::kPhoneForwardingReport:
    case apps::kPhoneServicesReport: return true;
    default: return false;
  }
}

LRESULT watching_phone(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (watched(message)) log(0, message, wparam, lparam);
  return CallWindowProcW(g_phone_previous, window, message, wparam, lparam);
}

LRESULT watching_child(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (watched(message)) log(1, message, wparam, lparam);
  return CallWindowProcW(g_child_previous, window, message, wparam, lparam);
}

// The log as words: "T1" for timer 1 on the phone window, "S3" for 1026 to the child with
// call state 3, "R1" for 32775 with wParam 1, "F" / "V" for 32777 / 32793, "W1/0" for 32774.
std::vector<std::string> seen(std::size_t from = 0) {
  std::vector<std::string> words;
  const std::size_t count = std::min(g_count.load(), kLogSize);
  for (std::size_t i = from; i < count; ++i) {
    const std::uint64_t e = g_log[i];
    const int window = static_cast<int>(e >> 56);
    const UINT message = static_cast<UINT>(e >> 32 & 0xFFFFFF);
    const auto wparam = static_cast<unsigned>(e >> 16 & 0xFFFF);
    const auto lparam = static_cast<unsigned>(e & 0xFFFF);
    std::string word;
    if (message == WM_TIMER)
      word = (window ? "childT" : "T") + std::to_string(wparam);
    else if (message == apps::kPhoneScreenUpdate)
      word = (window ? "S" : "phoneS") + std::to_string(wparam);
    else if (message == apps::kPhoneRadioReady)
      word = "R" + std::to_string(wparam);
    else if (message == apps::kPhoneForwardingReport)
      word = "F";
    else if (message == apps::kPhoneServicesReport)
      word = "V";
    else
      word = "W" + std::to_string(wparam) + "/" + std::to_string(lparam);
    words.push_back(word);
  }
  return words;
}

class PhoneCallCycleTest : public AppsTest {
 protected:
  void SetUp() override {
    AppsTest::SetUp();
    g_count = 0;
    start(apps::kPhoneProgram);
    phone = wait_for_window(apps::kPhoneWindowClass);
    ASSERT_NE(phone, nullptr);
    subclass(phone);
  }

  // Installs the recording procedures on the phone window and its first child, as the
  // resident program does.
  void subclass(HWND window) {
    const DWORD code = run_in_process(*device, [window] {
      HWND child = GetWindow(window, GW_CHILD);
      if (!child) return DWORD{1};
      g_phone_previous = reinterpret_cast<WNDPROC>(
          SetWindowLongW(window, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(watching_phone)));
      g_child_previous = reinterpret_cast<WNDPROC>(
          SetWindowLongW(child, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(watching_child)));
      return DWORD{0};
    });
    ASSERT_EQ(code, 0u);
  }

  void run(std::uint64_t ms) { ASSERT_TRUE(device->run_for(ms).ok()); }

  HWND phone = nullptr;
};

}  // namespace

TEST_F(PhoneCallCycleTest, AnAnsweredCallRunsTheTimersAndScreenUpdatesInOrder) {
  run(kStartupReportMs + kServicesReadyAfterMs);  // past the radio's start-up reports
  const std::size_t from = g_count;
  ASSERT_EQ(call_incoming(*device, u"5551234"), "");
  run(1500);
  EXPECT_EQ(current_call(*device)->state, CallState::Ringing);
  ASSERT_EQ(call_answer(*device), "");
  run(3000);
  ASSERT_EQ(call_end(*device, CallSide::FarEnd), "");
  run(5000);
  // Rings (state 1 on the screen, the call clock), answered (state 3, timer 5 a moment later),
  // a screen update each second of the answered call, then timer 10 and timer 4 after the call
  // and the idle screen. Nothing after that: the one-shot timers and the call clock are killed.
  const std::vector<std::string> expected = {"S1", "T1", "S3", "T5",  "T1", "S3", "T1",
                                             "S3", "T1", "S3", "T10", "T4", "S0"};
  EXPECT_EQ(seen(from), expected);
  EXPECT_EQ(current_call(*device), std::nullopt);
}

TEST_F(PhoneCallCycleTest, ACallRingingBeforeTheLastOneClosedEndsThatOneFirst) {
  run(kStartupReportMs + kServicesReadyAfterMs);
  const std::size_t from = g_count;
  ASSERT_EQ(call_incoming(*device, u"5551234"), "");
  run(1500);
  ASSERT_EQ(call_answer(*device), "");
  run(1200);
  ASSERT_EQ(call_end(*device, CallSide::FarEnd), "");
  run(500);  // timers 10 and 4 of this call are still due
  ASSERT_EQ(call_incoming(*device, u"5559876"), "");
  run(1500);
  ASSERT_EQ(call_reject(*device), "");
  run(5000);
  // The first call's 10 and 4 come at once, before the second call rings, and only once: the
  // second call is not told the first one ended while it rings.
  const std::vector<std::string> expected = {"S1", "T1", "S3", "T5", "T1",  "S3", "T10",
                                             "T4", "S0", "S1", "T1", "T10", "T4", "S0"};
  EXPECT_EQ(seen(from), expected);
}

TEST_F(PhoneCallCycleTest, ARejectedCallHasNoConnectedTimerAndStillEndsWithTenThenFour) {
  run(kStartupReportMs + kServicesReadyAfterMs);
  const std::size_t from = g_count;
  ASSERT_EQ(call_incoming(*device, u"020-7946-0000"),
            "call incoming: " + refusal_message(CallRefusal::BadNumber));
  ASSERT_EQ(call_incoming(*device, u"020 7946 0000"), "");
  EXPECT_EQ(current_call(*device)->number, u"02079460000");
  run(2500);
  ASSERT_EQ(call_reject(*device), "");
  run(4000);
  const std::vector<std::string> expected = {"S1", "T1", "T1", "T10", "T4", "S0"};
  EXPECT_EQ(seen(from), expected);
}

TEST_F(PhoneCallCycleTest, AnOutgoingCallFromTheDialerIsAnsweredByTheFarEndAndEndedWithEnd) {
  HWND dialog = device->windows().find_window(u"Dialog", apps::kPhoneTitle);
  ASSERT_NE(dialog, nullptr);
  run(kStartupReportMs + kServicesReadyAfterMs);
  const std::size_t from = g_count;
  auto press = [&](int id) {
    run_in_process(*device, [&] {
      PostMessageW(dialog, WM_COMMAND, static_cast<WPARAM>(id), 0);
      return DWORD{0};
    });
    device->run_until_idle();
  };
  auto text = [&](int id) {
    HWND item = nullptr;
    run_in_process(*device, [&] {
      item = GetDlgItem(dialog, id);
      return DWORD{0};
    });
    return item ? device->windows().info(item)->title : u"(none)";
  };
  press(apps::kPhoneTalkButton);
  EXPECT_EQ(text(apps::kPhoneStateLine), u"Enter a number");
  for (int key : {7, 10, 7})  // 8 0 8
    press(apps::kPhoneFirstKey + key);
  EXPECT_EQ(text(apps::kPhoneNumberDisplay), u"808");
  press(apps::kPhoneTalkButton);
  ASSERT_TRUE(current_call(*device));
  EXPECT_EQ(current_call(*device)->state, CallState::Dialing);
  EXPECT_EQ(current_call(*device)->direction, CallDirection::Outgoing);
  EXPECT_EQ(current_call(*device)->number, u"808");
  EXPECT_EQ(text(apps::kPhoneStateLine), u"Calling...");
  // The handset cannot answer its own call; the far end does.
  press(apps::kPhoneTalkButton);
  EXPECT_EQ(current_call(*device)->state, CallState::Dialing);
  ASSERT_EQ(call_answer(*device), "");
  run(2200);
  EXPECT_EQ(text(apps::kPhoneStateLine), u"Connected 0:02");
  press(apps::kPhoneEndButton);
  EXPECT_EQ(current_call(*device), std::nullopt);
  EXPECT_EQ(text(apps::kPhoneStateLine), u"Call ended");
  run(3000);
  EXPECT_EQ(text(apps::kPhoneStateLine), u"");
  const std::vector<std::string> expected = {"S2", "S3", "T5",  "T1", "S3",
                                             "T1", "S3", "T10", "T4", "S0"};
  EXPECT_EQ(seen(from), expected);
  auto ended = device->trace().events_of("network.call");
  ASSERT_FALSE(ended.empty());
  EXPECT_EQ(ended.back().field("event"), "ended");
  EXPECT_EQ(ended.back().field("by"), "handset");
}

TEST_F(PhoneCallCycleTest, WithoutNetworkTheDialerSaysSoAndNoCallStarts) {
  set_radio(*device, RadioState::Off);
  HWND dialog = device->windows().find_window(u"Dialog", apps::kPhoneTitle);
  HWND state_line = nullptr;
  run_in_process(*device, [&] {
    SendMessageW(dialog, WM_COMMAND, apps::kPhoneFirstKey + 0, 0);
    SendMessageW(dialog, WM_COMMAND, apps::kPhoneTalkButton, 0);
    state_line = GetDlgItem(dialog, apps::kPhoneStateLine);
    return DWORD{0};
  });
  device->run_until_idle();
  EXPECT_EQ(device->windows().info(state_line)->title, u"No network");
  EXPECT_EQ(current_call(*device), std::nullopt);
  EXPECT_EQ(call_incoming(*device, u"123"),
            "call incoming: " + refusal_message(CallRefusal::NoNetwork));
  run(5000);
  EXPECT_EQ(seen(), std::vector<std::string>{});  // no call, and no radio reports while off
}

TEST_F(PhoneCallCycleTest, TheRadioLosingTheNetworkDropsTheCallAndTheCycleEnds) {
  run(kStartupReportMs + kServicesReadyAfterMs);
  const std::size_t from = g_count;
  ASSERT_EQ(call_incoming(*device, u"5551234"), "");
  ASSERT_EQ(call_answer(*device), "");
  run(1200);
  set_radio(*device, RadioState::Searching);
  run(3000);
  EXPECT_EQ(current_call(*device), std::nullopt);
  const std::vector<std::string> expected = {"S1", "S3", "T5", "T1", "S3", "T10", "T4", "S0"};
  EXPECT_EQ(seen(from), expected);
  // Registered again: the radio reports it at once, the services a little later.
  const std::size_t again = g_count;
  set_radio(*device, RadioState::On);
  run(kServicesReadyAfterMs + 100);
  EXPECT_EQ(seen(again), (std::vector<std::string>{"R1", "R2"}));
}

TEST_F(PhoneCallCycleTest, TheRadioReportsReadyTwiceAfterItsStartUp) {
  run(kStartupReportMs - 100);
  EXPECT_EQ(seen(), std::vector<std::string>{});
  run(kServicesReadyAfterMs + 200);
  EXPECT_EQ(seen(), (std::vector<std::string>{"R1", "R2"}));
  run(60'000);
  EXPECT_EQ(seen().size(), 2u);
}

TEST_F(PhoneCallCycleTest, ForwardingChangedOnTheNetworkReachesThePhoneWindowAs32777Then32793) {
  run(kStartupReportMs + kServicesReadyAfterMs);
  const std::size_t from = g_count;
  set_network_forwarding(*device, ForwardCondition::Unconditional, u"0800123");
  run(500);
  EXPECT_EQ(seen(from), (std::vector<std::string>{"F", "V"}));
  set_network_forwarding(*device, ForwardCondition::Unconditional, u"");
  run(500);
  EXPECT_EQ(seen(from), (std::vector<std::string>{"F", "V", "F", "V"}));
}

TEST_F(PhoneCallCycleTest, ThePhoneSettingsTellThePhoneWindowWithLParamZero) {
  run(kStartupReportMs + kServicesReadyAfterMs);
  const std::size_t from = g_count;
  start(u"\\Windows\\ctlpnl.exe", u"cplmain.cpl,20,1");
  HWND frame = wait_for_window(apps::kPhoneSettingsClass);
  ASSERT_NE(frame, nullptr);
  HWND page = nullptr;
  run_in_process(*device, [&] {
    page = reinterpret_cast<HWND>(GetWindowLongW(frame, GWL_USERDATA));
    CheckDlgButton(page, apps::kForwardAllCheck, BST_CHECKED);
    SetDlgItemTextW(page, apps::kForwardAllNumber, u"555");
    PostMessageW(page, WM_COMMAND, IDOK, 0);
    return DWORD{0};
  });
  run(3000);
  // Switched on from the settings: 32774 with wParam 1 and lParam 0. The handset's own request
  // is answered by its reply: the network reports no outside change.
  EXPECT_EQ(seen(from), std::vector<std::string>{"W1/0"});
  start(u"\\Windows\\ctlpnl.exe", u"cplmain.cpl,20,1");
  frame = wait_for_window(apps::kPhoneSettingsClass);
  run_in_process(*device, [&] {
    page = reinterpret_cast<HWND>(GetWindowLongW(frame, GWL_USERDATA));
    CheckDlgButton(page, apps::kForwardAllCheck, BST_UNCHECKED);
    PostMessageW(page, WM_COMMAND, IDOK, 0);
    return DWORD{0};
  });
  run(3000);
  EXPECT_EQ(seen(from), (std::vector<std::string>{"W1/0", "W2/0"}));
}

TEST_F(PhoneCallCycleTest, ARestartGivesTheProgramANewWindowThatTakesCalls) {
  std::string error;
  ASSERT_TRUE(apps::restart_phone(*device, error)) << error;
  HWND renewed = apps::phone_window(*device);
  ASSERT_NE(renewed, nullptr);
  EXPECT_NE(renewed, phone);
  EXPECT_FALSE(device->windows().info(phone));
  EXPECT_EQ(running(apps::kPhoneProgram), 1);
  EXPECT_EQ(device->windows().find_window(u"Dialog", apps::kPhoneTitle) != nullptr, true);
  // The new program hears the radio's reports too, and takes calls.
  g_count = 0;
  subclass(renewed);
  run(kStartupReportMs + kServicesReadyAfterMs);
  ASSERT_EQ(call_incoming(*device, u"5551234"), "");
  run(500);
  ASSERT_EQ(call_end(*device, CallSide::Handset), "");
  run(3000);
  EXPECT_EQ(seen(), (std::vector<std::string>{"R1", "R2", "S1", "T10", "T4", "S0"}));
  // Only the one phone program: a second restart works again.
  ASSERT_TRUE(apps::restart_phone(*device, error)) << error;
  EXPECT_NE(apps::phone_window(*device), renewed);
}

TEST_F(PhoneCallCycleTest, AProgramRestartedDuringACallPicksItUpAndRunsTheEndOfTheCycle) {
  ASSERT_EQ(call_incoming(*device, u"5551234"), "");
  ASSERT_EQ(call_answer(*device), "");
  run(2000);
  std::string error;
  ASSERT_TRUE(apps::restart_phone(*device, error)) << error;
  HWND renewed = apps::phone_window(*device);
  ASSERT_NE(renewed, phone);
  EXPECT_EQ(current_call(*device)->state, CallState::Active);
  g_count = 0;
  subclass(renewed);
  run(1000);
  ASSERT_EQ(call_end(*device, CallSide::FarEnd), "");
  run(3000);
  // The call clock runs on the new window; the end of the cycle follows as for any call.
  EXPECT_EQ(seen(), (std::vector<std::string>{"T1", "S3", "T10", "T4", "S0"}));
}

}  // namespace ppc::test
