// The status icons as the shell shows them: the battery and memory pictures by level, changes
// of picture without re-adding, refreshes asked for on another thread, and no icon leaked by a
// day of level changes.
#include <gtest/gtest.h>

#include "Resident.h"
#include "SuiteTestSupport.h"
#include "gdi/Gdi.h"
#include "resident/NotificationIcons.h"
#include "resident/SettingsStore.h"
#include "shell/Shell.h"
#include "support/TestDevice.h"

using namespace suite_test;

namespace {

// The ids under which the shell holds these icons. They have to equal those the icon code
// registers, or PictureOf finds nothing.
constexpr UINT kBatteryIcon = 0x3105;
constexpr UINT kMemoryIcon = 0x3106;
constexpr UINT kCardIcon = 0x3107;

// Answers the refresh request as the main window does, so a refresh asked for on another thread is
// carried out on the thread that owns this window.
LRESULT TestMainProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == MSG_REFRESH_ICONS) {
    OnRefreshIconsRequest();
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

// Runs `body` on the GUI thread of a program with a main window that owns the main icon.
void WithMainWindow(ppc::kernel::Device& device, const std::function<void()>& body) {
  run_as_program(device, [&] {
    WNDCLASSW wc = {};
    wc.lpfnWndProc = TestMainProc;
    wc.hInstance = instanceHandle;
    wc.lpszClassName = u"__KIVOPLUS__";
    // A failed assertion here leaves only the lambda: the body is skipped, and the calling test
    // goes on with the failure recorded.
    ASSERT_NE(RegisterClassW(&wc), 0);
    mainWindow = CreateWindowExW(0, u"__KIVOPLUS__", u"", 0, 0, 0, 0, 0, nullptr, nullptr,
                                 instanceHandle, nullptr);
    ASSERT_NE(mainWindow, nullptr);
    AddMainIcon(mainWindow);
    body();
    // The icons go while the window they were added for still exists.
    RemoveAllIcons(mainWindow);
    DestroyWindow(mainWindow);
  });
}

// An empty result means the shell shows no such icon, while 0 means an icon is there but has no
// known resource id.
std::optional<WORD> PictureOf(ppc::kernel::Device& device, UINT id) {
  auto icon = ppc::shell::Shell::of(device)->icon(id);
  if (!icon) return std::nullopt;
  return icon->resource_id.value_or(0);
}

std::size_t Events(ppc::kernel::Device& device, const char* kind, UINT id) {
  std::size_t n = 0;
  // Trace fields are text, so the id is compared in decimal: 0x3105 is looked for as "12549".
  for (const auto& e : device.trace().events_of(kind))
    if (e.field("id") == std::to_string(id)) ++n;
  return n;
}

}  // namespace

TEST(NotificationIcons, TheBatteryPictureFollowsTheLevelAndTheCharger) {
  struct Case {
    int percent;
    bool power;
    WORD picture;
  };
  // The rows sit on both sides of each limit: above 75, 51 to 75, 26 to 50, 10 to 25, and below
  // 10. External power replaces the level picture with 111, and 255 shows the same picture as a
  // full battery.
  const Case cases[] = {{76, false, 112}, {76, true, 111},  {75, false, 113},  {51, false, 113},
                        {50, false, 114}, {26, false, 114}, {25, false, 115},  {10, false, 115},
                        {9, false, 116},  {0, false, 116},  {255, false, 112}, {100, false, 112}};
  auto device = ppc::test::make_device();
  WithMainWindow(*device, [&] {
    showBatteryIcon = true;
    for (const Case& c : cases) {
      batteryPercent = c.percent;
      onExternalPower = c.power;
      RefreshIcons();
      EXPECT_EQ(PictureOf(*device, kBatteryIcon), std::optional<WORD>(c.picture))
          << c.percent << (c.power ? " ac" : "");
    }
    // Added once, changed in place after that.
    EXPECT_EQ(Events(*device, "icon.add", kBatteryIcon), 1u);
    // Twelve rows give one add and eleven changes. Going from 75 to 51 keeps picture 113 and still
    // counts, so a new level is enough for a change; neighbouring rows therefore must not repeat
    // the same level and power state.
    EXPECT_EQ(Events(*device, "icon.modify", kBatteryIcon), std::size(cases) - 1);
    // The same values again change nothing.
    RefreshIcons();
    EXPECT_EQ(Events(*device, "icon.modify", kBatteryIcon), std::size(cases) - 1);
    showBatteryIcon = false;
    RefreshIcons();
    EXPECT_FALSE(PictureOf(*device, kBatteryIcon));
  });
}

TEST(NotificationIcons, TheMemoryPictureFollowsTheFreeShare) {
  // The same limits as for the battery, but picture 122 for 51 to 75 lies outside the run of the
  // others, so the number cannot be computed from the band.
  const std::pair<int, WORD> cases[] = {{100, 117}, {76, 117}, {75, 122}, {51, 122}, {50, 118},
                                        {26, 118},  {25, 119}, {10, 119}, {9, 120},  {0, 120}};
  auto device = ppc::test::make_device();
  WithMainWindow(*device, [&] {
    showMemoryIcon = true;
    for (const auto& [percent, picture] : cases) {
      memoryFreePercent = percent;
      RefreshIcons();
      EXPECT_EQ(PictureOf(*device, kMemoryIcon), std::optional<WORD>(picture)) << percent;
    }
  });
}

TEST(NotificationIcons, ARefreshFromAnotherThreadIsDoneOnTheGuiThread) {
  auto device = ppc::test::make_device();
  WithMainWindow(*device, [&] {
    showCardIcon = true;
    HANDLE worker = CreateThread(
        nullptr, 0,
        [](LPVOID) -> DWORD {
          RefreshIcons();
          RefreshIcons();  // a second request while the first waits adds nothing
          return 0;
        },
        nullptr, 0, nullptr);
    ASSERT_NE(worker, nullptr);
    // The GUI thread blocks here without handling messages, so the worker's request stays in the
    // queue. The icon must still be missing afterwards, which shows that the worker only asked.
    WaitForSingleObject(worker, INFINITE);
    CloseHandle(worker);
    EXPECT_FALSE(PictureOf(*device, kCardIcon)) << "the worker thread changed the icons itself";
    MSG msg = {};
    int requests = 0;
    // PeekMessageW ends the loop once the queue is empty, where GetMessageW would block for ever.
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == MSG_REFRESH_ICONS) ++requests;
      DispatchMessageW(&msg);
    }
    EXPECT_EQ(requests, 1);
    EXPECT_EQ(PictureOf(*device, kCardIcon), std::optional<WORD>(124));
  });
}

TEST(NotificationIcons, ADayOfBatteryAndMemoryChangesLeaksNoIcon) {
  auto device = ppc::test::make_device();
  WithMainWindow(*device, [&] {
    showBatteryIcon = true;
    showMemoryIcon = true;
    showExplorerIcon = true;
    RefreshIcons();
    // Taken after the first refresh, so the objects that the shown icons need are part of the
    // baseline.
    const std::size_t before = device->gdi().object_count();
    // A status tick every 15 s for 24 hours, the level and the charger changing on each.
    for (int tick = 0; tick < 24 * 60 * 4; ++tick) {
      // Runs from 100 down to 0 and starts over, while free memory runs the other way. The charger
      // is on at each seventh tick, and as 7 and 101 share no factor, every level meets both power
      // states during the 5760 ticks.
      batteryPercent = 100 - tick % 101;
      onExternalPower = tick % 7 == 0;
      memoryFreePercent = tick % 101;
      RefreshIcons();
    }
    EXPECT_EQ(device->gdi().object_count(), before);
    // Taking the icons away and back leaves nothing behind either.
    showExplorerIcon = false;
    RefreshIcons();
    showExplorerIcon = true;
    RefreshIcons();
    EXPECT_EQ(device->gdi().object_count(), before);
  });
}

TEST(NotificationIcons, TheMainIconCyclesThroughFourFramesAndComesBack) {
  auto device = ppc::test::make_device();
  WithMainWindow(*device, [&] {
    const std::size_t before = device->gdi().object_count();
    std::vector<WORD> frames;
    // Each call moves on by one frame. Four calls show 130 to 133, and the fifth has to wrap round
    // to 130.
    for (int i = 0; i < 5; ++i) {
      AnimateMainIcon(true);
      frames.push_back(PictureOf(*device, kIconMain).value_or(0));
    }
    EXPECT_EQ(frames, (std::vector<WORD>{130, 131, 132, 133, 130}));
    EXPECT_TRUE(MainIconAnimating());
    // Stopping brings back the normal picture 101, whichever frame was showing, and the object
    // count below has to return to its value from before the first frame.
    AnimateMainIcon(false);
    EXPECT_EQ(PictureOf(*device, kIconMain), std::optional<WORD>(101));
    EXPECT_FALSE(MainIconAnimating());
    EXPECT_EQ(device->gdi().object_count(), before);
  });
}
