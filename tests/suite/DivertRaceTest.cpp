// The two divert workers racing for the line: over many schedules the line-status thread's
// forwarding read and the apply thread's request never hold the line at the same time, and the
// read never clears the apply thread's in-progress flag. Under the thread preset the scheduler
// runs them truly in parallel.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "Resident.h"
#include "SuiteTestSupport.h"
#include "divert/DivertEngine.h"
#include "divert/DivertProfileStore.h"
#include "profiles/PhoneProfileStore.h"
#include "support/TestDevice.h"
#include "telephony/TelephonyLevers.h"

using namespace suite_test;
using namespace ppc::telephony;

namespace {

struct Sample {
  DWORD time;
  bool inProgress;
};
std::vector<Sample> samples;  // written by the poller thread only, read after it ended
std::atomic<bool> stopPolling{false};

DWORD Poller(LPVOID) {
  while (!stopPolling.load()) {
    samples.push_back({GetTickCount(), divertInProgress.load()});
    Sleep(50);
  }
  return 0;
}

LRESULT QuietProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

TEST(DivertWorkers, NeverShareTheLineOverManySchedules) {
  const int kSeeds = 24;
  for (int seed = 1; seed <= kSeeds; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    ppc::test::TestDeviceOptions options;
    options.seed = static_cast<std::uint64_t>(seed);
    auto device = ppc::test::make_device(options);
    run_as_program(*device, [] { WriteDefaultPhoneProfiles(); });
    set_string(*device, u"Software\\Kivo\\KivoPlus\\C1", u"BUSY", u"222");
    set_network_forwarding(*device, ForwardCondition::Unconditional, u"555");
    set_network_reply_delay(*device, 800);
    // The apply starts around the moment the status read begins, earlier or later by seed.
    const DWORD applyAt = 4700 + static_cast<DWORD>(seed * 53 % 1100);
    bool finallyInProgress = true;
    int finalIndex = 99;
    samples.clear();
    stopPolling = false;
    run_as_program(*device, [&] {
      WNDCLASSW wc = {};
      wc.lpfnWndProc = QuietProc;
      wc.lpszClassName = u"__KIVOPLUS__";
      RegisterClassW(&wc);
      mainWindow = CreateWindowExW(0, u"__KIVOPLUS__", u"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                                   nullptr, nullptr);
      divertInProgress = false;
      divertCancelled = false;
      currentDivertProfile = -1;
      HANDLE poller = CreateThread(nullptr, 0, Poller, nullptr, 0, nullptr);
      RequestLineStatus(1);
      Sleep(applyAt);
      StartDivertApply(1);
      Sleep(20000);
      stopPolling = true;
      WaitForSingleObject(poller, INFINITE);
      CloseHandle(poller);
      finallyInProgress = divertInProgress.load();
      finalIndex = currentDivertProfile.load();
      EXPECT_EQ(lineThread.load(), nullptr);
      DestroyWindow(mainWindow);
      mainWindow = nullptr;
    });

    // One line open at a time.
    int open = 0, most = 0;
    std::uint64_t forwardAt = 0, replyAt = 0, readAt = 0;
    for (const auto& event : device->trace().events()) {
      if (event.kind == "telephony.open") most = std::max(most, ++open);
      if (event.kind == "telephony.close") --open;
      if (event.kind == "telephony.forward") forwardAt = event.time_ms;
      if (event.kind == "telephony.forward-reply") replyAt = event.time_ms;
      if (event.kind == "telephony.address-status") readAt = event.time_ms;
    }
    EXPECT_EQ(most, 1);
    EXPECT_EQ(open, 0);
    // While the request was out, the divert showed as in progress the whole time.
    ASSERT_GT(replyAt, forwardAt);
    for (const auto& sample : samples) {
      if (sample.time > forwardAt && sample.time < replyAt) {
        EXPECT_TRUE(sample.inProgress) << "at " << sample.time;
      }
    }
    EXPECT_FALSE(finallyInProgress);
    // A read after the apply finds busy forwarding alone, which the first profile with no
    // numbers matches; a read before it is overwritten by the apply's own index.
    EXPECT_EQ(finalIndex, readAt > replyAt ? 0 : 1);
    EXPECT_TRUE(readAt < forwardAt || readAt > replyAt);
    EXPECT_EQ(network_request_count(*device), 1u);
    EXPECT_EQ(network_forwarding(*device, ForwardCondition::Busy), u"222");
    EXPECT_EQ(network_forwarding(*device, ForwardCondition::Unconditional), u"");
  }
}
