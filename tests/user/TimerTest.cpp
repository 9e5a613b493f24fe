// Timers on the virtual clock: when they fire, restarting and killing them, and how a busy
// thread delays a timer without piling up its messages.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "UserTestSupport.h"
#include "support/TestDevice.h"

using ppc::test::make_device;
using ppc::test::pump_for;
using ppc::test::register_test_class;
using ppc::test::run_in_process;

namespace {

// Virtual times of each timer's WM_TIMER, by id; only the test's thread writes it.
std::map<UINT_PTR, std::vector<DWORD>> g_fired;
std::vector<UINT> g_order;

LRESULT timing_procedure(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  if (m == WM_TIMER) g_fired[wp].push_back(GetTickCount());
  if (m == WM_TIMER || m == WM_APP) g_order.push_back(m);
  return DefWindowProcW(w, m, wp, lp);
}

HWND timing_window() {
  g_fired.clear();
  g_order.clear();
  register_test_class(u"Timing", timing_procedure);
  return CreateWindowExW(0, u"Timing", u"t", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
}

std::vector<DWORD> every(DWORD period, DWORD until) {
  std::vector<DWORD> out;
  for (DWORD t = period; t <= until; t += period) out.push_back(t);
  return out;
}

}  // namespace

TEST(Timers, PeriodsOfOneTwoEightAndFifteenSecondsFireOnTime) {
  auto device = make_device();
  run_in_process(*device, [] {
    HWND w = timing_window();
    for (UINT_PTR id : {1, 2, 8, 15}) SetTimer(w, id, static_cast<UINT>(id * 1000), nullptr);
    pump_for(30'500);
    return DWORD{0};
  });
  for (UINT_PTR id : {1, 2, 8, 15})
    EXPECT_EQ(g_fired[id], every(static_cast<DWORD>(id * 1000), 30'000)) << "timer " << id;
}

TEST(Timers, SettingAgainRestartsWithTheNewPeriodAndKillStopsIt) {
  auto device = make_device();
  run_in_process(*device, [] {
    HWND w = timing_window();
    EXPECT_EQ(SetTimer(w, 7, 1000, nullptr), 7u);
    pump_for(2500);
    EXPECT_EQ(SetTimer(w, 7, 3000, nullptr), 7u);
    pump_for(9000 - GetTickCount());
    EXPECT_TRUE(KillTimer(w, 7));
    EXPECT_FALSE(KillTimer(w, 7));
    pump_for(10'000);
    return DWORD{0};
  });
  EXPECT_EQ(g_fired[7], (std::vector<DWORD>{1000, 2000, 5500, 8500}));
}

TEST(Timers, BusyThreadGetsOneLateTimerAndThePeriodRunsOnFromThen) {
  auto device = make_device();
  run_in_process(*device, [] {
    HWND w = timing_window();
    SetTimer(w, 1, 1000, nullptr);
    Sleep(3500);  // three periods pass without a look at the queue
    for (int i = 0; i < 5; ++i) PostMessageW(w, WM_APP, 0, 0);
    pump_for(1200);
    return DWORD{0};
  });
  EXPECT_EQ(g_fired[1], (std::vector<DWORD>{3500, 4500}));
  // Posted messages go first; the late timer comes once, after them.
  EXPECT_EQ(g_order,
            (std::vector<UINT>{WM_APP, WM_APP, WM_APP, WM_APP, WM_APP, WM_TIMER, WM_TIMER}));
}

TEST(Timers, KillingATimerTakesBackItsWaitingMessage) {
  auto device = make_device();
  run_in_process(*device, [] {
    HWND w = timing_window();
    SetTimer(w, 3, 100, nullptr);
    Sleep(150);
    MSG msg;
    EXPECT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_TIMER));
    // A timer message posted by hand for the same timer goes too.
    PostMessageW(w, WM_TIMER, 3, 0);
    KillTimer(w, 3);
    EXPECT_FALSE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    return DWORD{0};
  });
}

TEST(Timers, ThreadTimersCallTheirProcedureWithTheTime) {
  auto device = make_device();
  static std::vector<std::pair<UINT_PTR, DWORD>> calls;
  calls.clear();
  run_in_process(*device, [] {
    const UINT_PTR id = SetTimer(nullptr, 0, 400, [](HWND w, UINT m, UINT_PTR id, DWORD time) {
      EXPECT_EQ(w, nullptr);
      EXPECT_EQ(m, static_cast<UINT>(WM_TIMER));
      calls.emplace_back(id, time);
    });
    EXPECT_NE(id, 0u);
    const UINT_PTR other = SetTimer(nullptr, 0, 1000, [](HWND, UINT, UINT_PTR, DWORD) {});
    EXPECT_NE(other, id);
    pump_for(1000);
    EXPECT_TRUE(KillTimer(nullptr, id));
    pump_for(1000);
    // A WM_TIMER posted by hand with a procedure in lParam is not taken for a timer.
    static int fake_calls;
    fake_calls = 0;
    const TIMERPROC fake_procedure = [](HWND, UINT, UINT_PTR, DWORD) { ++fake_calls; };
    MSG fake{nullptr, WM_TIMER, other, reinterpret_cast<LPARAM>(fake_procedure), 0, {}};
    DispatchMessageW(&fake);
    EXPECT_EQ(fake_calls, 0);
    return DWORD{0};
  });
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].second, 400u);
  EXPECT_EQ(calls[1].second, 800u);
}
