// Real-time mode: a tap from outside while the device waits for the wall clock is handled at
// the virtual time the wall clock has reached.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "kernel/Device.h"
#include "ppc/user.h"
#include "support/TestDevice.h"
#include "user/WindowManager.h"

namespace {

std::atomic<DWORD> tappedAt{0};
std::atomic<bool> tapped{false};

LRESULT Recorder(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_LBUTTONDOWN) {
    tappedAt = GetTickCount();
    tapped = true;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

TEST(RealTime, AnOutsideTapHappensWhenTheWallClockSaysSo) {
  auto device = ppc::test::make_device();
  device->spawn(u"\\Windows\\tapme.exe", u"", [] {
    WNDCLASSW wc{};
    wc.lpfnWndProc = Recorder;
    wc.lpszClassName = u"TapMe";
    RegisterClassW(&wc);
    CreateWindowExW(0, u"TapMe", u"tap me", WS_POPUP | WS_VISIBLE, 0, 26, 240, 268, nullptr,
                    nullptr, nullptr, nullptr);
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0)) DispatchMessageW(&msg);
    return DWORD{0};
  });
  ASSERT_TRUE(device->run_for(0).ok());
  const std::uint64_t start = device->clock().now_ms();
  device->scheduler().set_realtime(true);
  // The tap comes from a host thread of the test while the device runs; the device is driven
  // only by this thread.
  std::thread user([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    device->windows().tap(120, 100);
  });
  auto result = device->run_until([] { return tapped.load(); }, 10'000);
  user.join();
  device->scheduler().set_realtime(false);
  std::string events;
  for (const auto& e : device->trace().events()) events += e.to_json() + "\n";
  std::string threads;
  {
    std::lock_guard lock(device->kernel_lock());
    threads = device->scheduler().describe_threads();
  }
  ASSERT_TRUE(result.ok()) << result.report << "\n" << events << threads;
  EXPECT_GE(tappedAt.load(), start + 300);
  EXPECT_LT(tappedAt.load(), start + 10'000);
}
