// The worker that taps the system dialog a started program brings up: where it taps, which
// dialog it picks, and how long it waits.
#include <gtest/gtest.h>

#include <atomic>
#include <string>

#include "TodayHarness.h"
#include "kernel/Trace.h"
#include "ppc/dialogs.h"
#include "ppc/kernel.h"
#include "ppc/windowstyles.h"

using namespace today_test;

namespace {

// These events record the taps on the control panel page, with the control's id and the position.
std::vector<ppc::kernel::TraceEvent> PageTaps(ppc::kernel::Device& device) {
  return device.trace().events_of("app.ctlpnl.tap");
}

// A program that holds a top-level "Dialog" with one child control `id`, hidden until `showAt`
// ms of virtual time have passed (never when 0); the control counts the stylus messages it gets.
struct FakeDialog {
  // Both fields are written by the spawned program and read by the test, hence the atomics.
  std::atomic<int> presses{0};
  std::atomic<HWND> dialog{nullptr};
};

LRESULT CountingControl(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_LBUTTONDOWN) {
    auto* fake = reinterpret_cast<FakeDialog*>(GetWindowLongW(window, GWL_USERDATA));
    // The pointer is attached only after the window has been created, so until then it is null and
    // a press is not counted.
    if (fake) ++fake->presses;
    return 0;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

// Returns once the dialog exists, which is normally before it is shown, so a caller can start the
// worker while the dialog is still hidden. The program keeps a reference to `fake`, which
// therefore has to outlive it.
void StartFakeDialog(ppc::kernel::Device& device, FakeDialog& fake, int id, DWORD showAfterMs) {
  device.spawn(u"\\Windows\\fakedialog.exe", u"", [&fake, id, showAfterMs]() -> DWORD {
    WNDCLASSW control{};
    control.lpfnWndProc = CountingControl;
    control.lpszClassName = u"CountingControl";
    RegisterClassW(&control);
    // Without WS_VISIBLE the dialog starts hidden, and its child stays unseen with it despite its
    // own WS_VISIBLE.
    HWND dialog = CreateWindowExW(0, u"Dialog", u"Backlight", WS_POPUP, 0, 26, 240, 268, nullptr,
                                  nullptr, nullptr, nullptr);
    HWND child =
        CreateWindowExW(0, u"CountingControl", u"", WS_CHILD | WS_VISIBLE, 0, 200, 240, 40, dialog,
                        reinterpret_cast<HMENU>(static_cast<std::intptr_t>(id)), nullptr, nullptr);
    SetWindowLongW(child, GWL_USERDATA, reinterpret_cast<LONG_PTR>(&fake));
    // Published last, after the child and its counter are in place, so the wait below cannot end
    // on a half-built dialog.
    fake.dialog = dialog;
    Sleep(showAfterMs);
    ShowWindow(dialog, SW_SHOW);
    MSG msg{};
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
    return 0;
  });
  device.run_until([&] { return fake.dialog != nullptr; }, 1000);
}

}  // namespace

TEST(TapDialog, BellOpensTheAlarmPageAndTapsItsTabs) {
  auto device = make_today_device();
  TodayHost host(*device);
  host.query();
  host.tap(60, 30);
  // Gives the page time to open and the worker time to find and tap it.
  ASSERT_TRUE(device->run_for(3000).ok());
  const auto taps = PageTaps(*device);
  ASSERT_EQ(taps.size(), 1u);
  EXPECT_EQ(taps[0].field("id"), "40640");
  EXPECT_EQ(taps[0].field("x"), "80");
}

TEST(TapDialog, DateTapsTheAlarmPageNearItsLeftEdge) {
  // The date's zone at (200, 10) is active only while the date is shown; the next test makes the
  // same tap without it.
  auto device = make_today_device();
  set_string(*device, u"ShowDate", u"Y");
  TodayHost host(*device);
  host.query();
  host.tap(200, 10);
  ASSERT_TRUE(device->run_for(3000).ok());
  const auto taps = PageTaps(*device);
  ASSERT_EQ(taps.size(), 1u);
  // The bell taps the same page at x 80; the date uses x 10, so the position depends on the zone.
  EXPECT_EQ(taps[0].field("x"), "10");
}

TEST(TapDialog, DateTapWithoutTheDateFallsThroughToTheTabs) {
  auto device = make_today_device();
  TodayHost host(*device);
  host.query();
  host.tap(200, 10);
  ASSERT_TRUE(device->run_for(3000).ok());
  EXPECT_TRUE(launched(*device).empty());
}

TEST(TapDialog, SearchSkipsADialogWithoutTheControl) {
  auto device = make_today_device();
  TodayHost host(*device);
  host.query();
  // A topmost message box of another program: the first "Dialog" in z-order, without 40640.
  device->spawn(u"\\Windows\\other.exe", u"", []() -> DWORD {
    // The call blocks, so the box stays open for the whole search, and MB_TOPMOST keeps it ahead
    // of ordinary windows.
    MessageBoxW(nullptr, u"Busy", u"Other", MB_OK | MB_TOPMOST);
    return 0;
  });
  host.settle();
  host.front();
  host.tap(60, 30);
  ASSERT_TRUE(device->run_for(3000).ok());
  // One tap on the page proves that the search went past the box instead of stopping at the first
  // dialog.
  EXPECT_EQ(PageTaps(*device).size(), 1u);
}

TEST(TapDialog, WaitForAHiddenDialogIsBounded) {
  auto device = make_today_device();
  set_dword(*device, u"NoOfApp", 1);
  set_string(*device, u"App0", u"\\Windows\\BackLight.exe");
  TodayHost host(*device);
  host.query();
  host.tap(100, 10);
  FakeDialog late;
  StartFakeDialog(*device, late, 12320, 30000);  // shows itself after 30 s
  host.tap(20, 38);
  // Runs 10 s beyond the moment the dialog shows itself, so a worker still waiting would be caught
  // tapping it.
  ASSERT_TRUE(device->run_for(40000).ok());
  EXPECT_EQ(late.presses, 0) << "the worker waited on past its bound";

  FakeDialog soon;
  // This one appears after 3 s, and the run of 8 s below leaves time for the tap.
  StartFakeDialog(*device, soon, 12320, 3000);
  host.front();
  host.tap(20, 38);
  ASSERT_TRUE(device->run_for(8000).ok());
  // By now the first dialog is visible too, with the same title and control id, so the worker may
  // pick either one. The sum only requires a single tap in all.
  EXPECT_EQ(soon.presses + late.presses, 1);
}
