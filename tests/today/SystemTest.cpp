// What the item asks of the system: the display's orientation from the rotation icon, the soft
// reset behind "*.7", and today's date.
#include <gtest/gtest.h>

#include "TodayHarness.h"
#include "controls/MessageBoxLevers.h"
#include "hw/HardwareLevers.h"
#include "kernel/Trace.h"

using namespace today_test;

TEST(Rotation, UpperHalfTurnsTo90LowerHalfTo270AndAnyTapSetsItUpright) {
  struct Step {
    int y;
    int angle;
  };
  const Step steps[] = {{30, 90}, {30, 0}, {50, 270}, {24, 0}, {37, 90}, {52, 0}, {38, 270}};
  auto device = make_today_device();
  TodayHost host(*device);
  host.query();
  for (const Step& step : steps) {
    SCOPED_TRACE(step.y);
    host.tap(95, step.y);
    EXPECT_EQ(ppc::hw::display_orientation(*device), step.angle);
  }
}

TEST(Rotation, TurnedDisplayKeepsOneItemAndItsZones) {
  auto device = make_today_device();
  TodayHost host(*device);
  host.query();
  host.tap(95, 30);
  ASSERT_EQ(ppc::hw::display_orientation(*device), 90);
  host.settle();
  EXPECT_EQ(host.item_windows(), 1);
  host.tap(10, 50);  // the memory icon: its page opens on the turned screen
  EXPECT_FALSE(launched(*device).empty());
  host.front();
  host.tap(95, 30);
  EXPECT_EQ(ppc::hw::display_orientation(*device), 0);
}

TEST(SoftReset, YesRestartsTheDevice) {
  auto device = make_today_device();
  set_dword(*device, u"NoOfApp", 1);
  set_string(*device, u"App0", u"*.7");
  TodayHost host(*device);
  host.query();
  host.tap(100, 10);
  host.tap(20, 38);
  ASSERT_EQ(ppc::controls::open_message_boxes(*device).size(), 1u);
  ASSERT_TRUE(ppc::controls::answer_message_box(*device, "Yes"));
  ASSERT_TRUE(device->run_for(3000).ok());
  EXPECT_EQ(ppc::hw::reboot_count(*device), 1);
}
