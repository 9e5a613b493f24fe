// The control panel's Power and Memory pages show the figures the programs read.
#include <gtest/gtest.h>

#include <algorithm>

#include "apps/FiguresPage.h"
#include "hw/HardwareLevers.h"
#include "support/TestDevice.h"

namespace {

// Sets battery, memory and storage figures on a test device, has a process on that device build a
// page's lines, and compares the text. The power test looks for single lines through has_line, so
// their order and further lines do not matter; the memory test compares the whole list.
bool has_line(const std::vector<std::u16string>& lines, const std::u16string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

}  // namespace

TEST(FiguresPage, ThePowerPageShowsTheBatteryAndTheCharger) {
  auto device = ppc::test::make_device();
  std::string error;
  ASSERT_TRUE(ppc::hw::set_battery(*device, 40, false, {}, error));
  // One list per battery setting, since each set_battery call replaces the figures the next
  // reading sees.
  std::vector<std::u16string> on_battery, charging, unknown;
  ppc::test::run_in_process(*device, [&] {
    on_battery = ppc::apps::power_lines();
    return DWORD{0};
  });
  ASSERT_TRUE(ppc::hw::set_battery(*device, 90, true, {}, error));
  ppc::test::run_in_process(*device, [&] {
    charging = ppc::apps::power_lines();
    return DWORD{0};
  });
  // 255 is no percentage but the platform's mark for an unknown charge, so the page must not print
  // it as a number.
  ASSERT_TRUE(ppc::hw::set_battery(*device, 255, false, {}, error));
  ppc::test::run_in_process(*device, [&] {
    unknown = ppc::apps::power_lines();
    return DWORD{0};
  });
  EXPECT_TRUE(has_line(on_battery, u"Main battery: 40%"));
  EXPECT_TRUE(has_line(on_battery, u"Status: Medium"));
  EXPECT_TRUE(has_line(on_battery, u"Power: Battery"));
  EXPECT_TRUE(has_line(on_battery, u"Remaining: 4 h 00 min"));
  EXPECT_TRUE(has_line(charging, u"Main battery: 90%"));
  EXPECT_TRUE(has_line(charging, u"Status: High, charging"));
  EXPECT_TRUE(has_line(charging, u"Power: External (AC)"));
  EXPECT_TRUE(has_line(unknown, u"Main battery: unknown"));
  EXPECT_TRUE(has_line(unknown, u"Status: Unknown"));
}

TEST(FiguresPage, TheMemoryPageShowsProgramMemoryAndStorage) {
  auto device = ppc::test::make_device();
  std::string error;
  // The arguments are total and free; the amount in use is derived: 32 - 12 = 20 MB.
  ASSERT_TRUE(ppc::hw::set_program_memory(*device, 32u << 20, 12u << 20, error));
  // 3 GB in total and 1 GB free. The page stays in megabytes above 1024: 3 * 1024 = 3072.0, less
  // 1024.0 free, leaves 2048.0 in use.
  ASSERT_TRUE(ppc::hw::set_storage(*device, 3ull << 30, 1ull << 30, error));
  std::vector<std::u16string> lines;
  ppc::test::run_in_process(*device, [&] {
    lines = ppc::apps::memory_lines();
    return DWORD{0};
  });
  const std::vector<std::u16string> expected = {
      u"Program memory", u"Total: 32.0 MB",   u"In use: 20.0 MB",   u"Free: 12.0 MB",
      u"Storage memory", u"Total: 3072.0 MB", u"In use: 2048.0 MB", u"Free: 1024.0 MB"};
  EXPECT_EQ(lines, expected);
}
