// Taps on the item: the press protocol, the tab bar, the "Main" page's zones, and what reaches
// the resident program.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "TodayHarness.h"
#include "ppc/gdi.h"

using namespace today_test;

namespace {

bool Launched(ppc::kernel::Device& device, const std::string& what) {
  const auto all = launched(device);
  return std::find(all.begin(), all.end(), what) != all.end();
}

}  // namespace

TEST(Taps, PressHighlightsUntilTheLiftWhichRunsTheZoneUnderIt) {
  auto device = make_today_device();
  TodayHost host(*device);
  host.query();
  const std::uint32_t before = host.pixel(2, 2);
  host.down(10, 10);  // the options button
  const std::uint32_t pressed = host.pixel(2, 2);
  EXPECT_NE(pressed, before) << "no highlight under the options button";
  host.up(100, 10);  // lifted on the "Applications" tab: that zone's action runs
  EXPECT_EQ(host.pixel(2, 2), before) << "the highlight stayed";
  EXPECT_TRUE(host.posted().empty()) << "the options button's action ran";
  // The page changed: the base line now has its gap under the second tab.
  host.tap(10, 10);
  EXPECT_EQ(host.posted(), (std::vector<Posted>{{1124, 0, 0}}));
}

TEST(Taps, TabsSwitchPagesAndTheCurrentTabDoesNothing) {
  auto device = make_today_device();
  TodayHost host(*device);
  host.query();
  const auto main = host.screen();
  host.tap(40, 10);  // "Main" while on "Main": no highlight, no change
  host.down(40, 10);
  EXPECT_EQ(host.pixel(30, 10), main.pixel(30, kHostTop + 10));
  host.up(40, 10);
  host.tap(100, 10);
  EXPECT_NE(host.pixel(30, 30), main.pixel(30, kHostTop + 30)) << "still the Main page";
  host.tap(40, 10);
  EXPECT_EQ(host.pixel(30, 30), main.pixel(30, kHostTop + 30));
}

TEST(Taps, MainPageZonesOpenTheirPages) {
  struct Case {
    int x, y;
    const char* launched;
  };
  const Case cases[] = {
      {60, 30, "\\Windows\\ctlpnl.exe|cplmain.cpl,16,1"},  // the bell
      {10, 50, "\\Windows\\ctlpnl.exe|cplmain.cpl,4"},     // the memory icon
      {10, 30, "\\Windows\\ctlpnl.exe|cplmain.cpl,3"},     // the battery icon
      {30, 30, "\\Windows\\ctlpnl.exe|cplmain.cpl,3"},     // the battery bar
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.launched);
    auto device = make_today_device();
    TodayHost host(*device);
    host.query();
    host.tap(c.x, c.y);
    EXPECT_TRUE(Launched(*device, c.launched));
  }
}

TEST(Taps, DivertTapsReachTheResidentProgramOnlyWhenEnabled) {
  auto device = make_today_device();
  TodayHost host(*device);
  set_string(*device, u"Settings", u"11111111111110111");  // character 13 is '0'
  host.query();
  host.tap(200, 30);  // the operator row
  EXPECT_TRUE(host.posted().empty());
  host.down(200, 30);
  const auto unlit = host.pixel(200, 30);
  host.up(200, 30);
  set_string(*device, u"Settings", u"11111111111111111");
  host.query();
  host.down(200, 30);
  EXPECT_NE(host.pixel(236, 38), unlit) << "the operator row is not highlighted";
  host.up(200, 30);
  EXPECT_EQ(host.posted(), (std::vector<Posted>{{3004, 0, 513}}));
  host.clear_posted();
  // (170, 30): outside the divert icon's condition; the highlight is the operator row's, and
  // the lift there runs nothing.
  host.tap(170, 30);
  EXPECT_TRUE(host.posted().empty());
}

TEST(Taps, MemoryBarTogglesBetweenAmountAndPercent) {
  auto device = make_today_device();
  TodayHost host(*device);
  host.query();
  const auto amount = host.screen();
  host.down(30, 50);
  EXPECT_EQ(host.pixel(30, 50), amount.pixel(30, kHostTop + 50));  // no highlight
  host.up(30, 50);
  const auto percent = host.screen();
  host.tap(30, 50);
  const auto back = host.screen();
  int differing = 0, same = 0;
  for (int x = 23; x < 52; ++x)
    for (int y = 44; y < 57; ++y) {
      differing += amount.pixel(x, kHostTop + y) != percent.pixel(x, kHostTop + y);
      same += amount.pixel(x, kHostTop + y) == back.pixel(x, kHostTop + y);
    }
  EXPECT_GT(differing, 5);
  EXPECT_EQ(same, 29 * 13);
  EXPECT_TRUE(launched(*device).empty());
}

TEST(Taps, LiftOutsideTheItemDoesNothing) {
  auto device = make_today_device();
  TodayHost host(*device);
  host.query();
  // Down on the memory icon, up below the item (client y 80): captured, read as signed client
  // coordinates, and outside the client area.
  host.down(10, 50);
  host.up(10, 80);
  EXPECT_TRUE(launched(*device).empty());
  // Up left of the screen's edge cannot be reached by the stylus; a lift above the item (client
  // y -10) must not be read as a large unsigned number landing in a zone either.
  host.down(10, 30);
  host.up(10, -10);
  EXPECT_TRUE(launched(*device).empty());
  EXPECT_TRUE(host.posted().empty());
}
