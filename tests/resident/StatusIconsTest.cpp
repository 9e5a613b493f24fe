// The resident program's status icons on a booted device: a change of level changes the picture
// in place, and the tip window comes and goes.
#include <gtest/gtest.h>

#include "hw/HardwareLevers.h"
#include "kernel/Text.h"
#include "registry/Registry.h"
#include "shell/Boot.h"
#include "shell/ScreenLevers.h"
#include "shell/Shell.h"
#include "support/TestDevice.h"
#include "user/WindowManager.h"

namespace {

using ppc::kernel::Device;

// Boots a simulated device with a chosen settings string, then follows one status icon through the
// shell's icon record, the device trace and the window list. The settings go into the registry
// before the boot, so the program finds them when it starts. Time passes only through run_for, in
// milliseconds, so what a test may expect depends on how much it has run so far.
constexpr UINT kBatteryIcon = 0x3105;

std::unique_ptr<Device> boot_with_settings(const std::u16string& settings) {
  auto device = ppc::test::make_device();
  auto key = device->registry().create_key(
      ppc::registry::Registry::root(ppc::registry::Root::CurrentUser), u"Software\\Kivo\\KivoPlus");
  EXPECT_TRUE(key.ok());
  std::vector<std::uint8_t> bytes;
  // Each character becomes two bytes, low byte first with a zero high byte, so '0' is stored as 30
  // 00. The cast keeps only the low byte, so `settings` must stay within characters up to 0xFF.
  for (char16_t c : settings) {
    bytes.push_back(static_cast<std::uint8_t>(c));
    bytes.push_back(0);
  }
  bytes.insert(bytes.end(), {0, 0});
  EXPECT_TRUE(device->registry().set_value(key.value().id, u"Settings", REG_SZ, bytes).ok());
  std::string error;
  EXPECT_TRUE(ppc::shell::boot_device(*device, error)) << error;
  EXPECT_TRUE(device->run_for(10'000).ok());
  return device;
}

// Searches the whole trace, boot included, and compares the id as decimal text: 0x3105 matches
// "12549".
std::size_t count(Device& device, const char* kind, UINT id) {
  std::size_t n = 0;
  for (const auto& e : device.trace().events_of(kind))
    if (e.field("id") == std::to_string(id)) ++n;
  return n;
}

// A failed ASSERT leaves only this helper, not the calling test. The 100 ms let the tap be
// handled, and they count towards the lifetime of the tip it opens.
void tap_icon(Device& device, UINT id) {
  auto place = ppc::shell::icon_on_screen(device, id);
  ASSERT_TRUE(place) << "icon " << id << " is not on the menu bar";
  device.windows().tap(place->left + place->width() / 2, place->top + place->height() / 2);
  ASSERT_TRUE(device.run_for(100).ok());
}

std::size_t tips(Device& device) {
  std::size_t n = 0;
  for (const auto& w : device.windows().top_level_windows())
    if (w.class_name == u"MOBRAAOTips") ++n;
  return n;
}

}  // namespace

TEST(StatusIcons, TheChargerChangesTheBatteryPictureAtTheNextTickWithoutReAddingIt) {
  auto device = boot_with_settings(u"00000100000000000");
  auto* shell = ppc::shell::Shell::of(*device);
  ASSERT_EQ(shell->icon(kBatteryIcon)->resource_id, std::optional<WORD>(112));
  const auto place = shell->icon_index(kBatteryIcon);
  std::string error;
  ASSERT_TRUE(ppc::hw::set_battery(*device, 76, true, {}, error)) << error;
  ASSERT_TRUE(device->run_for(2000).ok());
  EXPECT_EQ(shell->icon(kBatteryIcon)->resource_id, std::optional<WORD>(111));
  EXPECT_EQ(shell->icon_index(kBatteryIcon), place);
  EXPECT_EQ(count(*device, "icon.add", kBatteryIcon), 1u);
  // One modify, no delete and still only the add from the boot: the picture was changed in place.
  EXPECT_EQ(count(*device, "icon.modify", kBatteryIcon), 1u);
  EXPECT_EQ(count(*device, "icon.delete", kBatteryIcon), 0u);
  // Ticks that find the same level change nothing.
  ASSERT_TRUE(device->run_for(10'000).ok());
  EXPECT_EQ(count(*device, "icon.modify", kBatteryIcon), 1u);
}

TEST(StatusIcons, TheTipClosesAfterFourSecondsAndASecondTapLeavesOneTip) {
  auto device = boot_with_settings(u"00000110000000000");
  // Past the hooking of the phone window, which gives the Today screen the front again.
  ASSERT_TRUE(device->run_for(4'000).ok());
  tap_icon(*device, kBatteryIcon);
  ASSERT_EQ(tips(*device), 1u);
  HWND first = device->windows().find_window(u"MOBRAAOTips");
  auto info = device->windows().info(first);
  ASSERT_TRUE(info);
  // Centred above the menu bar, 27 pixels above the bottom of the screen.
  EXPECT_EQ(info->rect.bottom, 320 - 27);
  // The two edges add up to the 240-pixel width exactly when the tip is centred, whatever its own
  // width is: 70 + 170, for example.
  EXPECT_EQ(info->rect.left + info->rect.right, 240);
  EXPECT_GT(info->rect.right - info->rect.left, 40);
  // The box is painted: the tooltip background inside a darker frame, the text in between.
  std::string error;
  auto screen = ppc::shell::capture_screen(*device, error);
  ASSERT_TRUE(screen) << error;
  const RECT r = info->rect;
  EXPECT_EQ(screen->pixel(r.left, r.top), 0x3F3F21u);
  // The right and bottom of a RECT lie just outside it, so the last painted pixel is one less on
  // both axes.
  EXPECT_EQ(screen->pixel(r.right - 1, r.bottom - 1), 0x3F3F21u);
  EXPECT_EQ(screen->pixel(r.left + 1, (r.top + r.bottom) / 2), 0xFFFFE1u);
  int text = 0;
  for (LONG x = r.left + 1; x < r.right - 1; ++x)
    if (screen->pixel(x, (r.top + r.bottom) / 2) != 0xFFFFE1u) ++text;
  EXPECT_GT(text, 10) << "no text in the tip";
  tap_icon(*device, kBatteryIcon);
  EXPECT_EQ(tips(*device), 1u);
  // A new handle shows that the second tap replaced the window instead of keeping the first one.
  EXPECT_NE(device->windows().find_window(u"MOBRAAOTips"), first);
  // With the 100 ms inside tap_icon the second tip is 3900 ms old here and 4100 ms old after the
  // next run, on either side of four seconds.
  ASSERT_TRUE(device->run_for(3800).ok());
  EXPECT_EQ(tips(*device), 1u);
  ASSERT_TRUE(device->run_for(200).ok());
  EXPECT_EQ(tips(*device), 0u);
}
