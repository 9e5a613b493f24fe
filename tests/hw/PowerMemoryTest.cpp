// The battery, program memory and storage as programs read them, and the levers that change
// them.
#include <gtest/gtest.h>

#include "hw/HardwareLevers.h"
#include "ppc/memory.h"
#include "ppc/power.h"
#include "support/TestDevice.h"

namespace {

using ppc::kernel::Device;

// The call runs inside a process on the device and fills a local captured by reference, so the
// returned copy is right only because run_in_process comes back after the lambda has finished.
SYSTEM_POWER_STATUS_EX read_power(Device& device) {
  SYSTEM_POWER_STATUS_EX status{};
  ppc::test::run_in_process(device, [&] {
    EXPECT_TRUE(GetSystemPowerStatusEx(&status, TRUE));
    return DWORD{0};
  });
  return status;
}

}  // namespace

TEST(Power, ANewHandsetRunsOnItsBatteryAtThreeQuarters) {
  auto device = ppc::test::make_device();
  const auto status = read_power(*device);
  EXPECT_EQ(status.ACLineStatus, AC_LINE_OFFLINE);
  EXPECT_EQ(status.BatteryLifePercent, 76);
  EXPECT_EQ(status.BatteryFlag, BATTERY_FLAG_HIGH);
  // The second-form test below passes this same 24 as its short length.
  EXPECT_EQ(sizeof(SYSTEM_POWER_STATUS_EX), 24u);
}

TEST(Power, FlagsFollowTheLevelAndTheChargerUnlessGiven) {
  struct Case {
    int percent;
    bool charger;
    std::optional<int> flags;
    BYTE want_flags;
  };
  // With no flags given, they come from the level and the charger: 67 is still high, 50 sets
  // nothing, 20 is low, and 3 is low and critical together. A charger adds the charging flag at 80
  // but not at 100. Level 255 stands for an unknown level. Given flags replace the derived ones
  // entirely: 4 at level 0 reads as critical alone, without the low flag that level 3 gets, and 9
  // is high (1) plus charging (8).
  const Case cases[] = {
      {100, false, {}, BATTERY_FLAG_HIGH},
      {67, false, {}, BATTERY_FLAG_HIGH},
      {50, false, {}, 0},
      {20, false, {}, BATTERY_FLAG_LOW},
      {3, false, {}, BATTERY_FLAG_LOW | BATTERY_FLAG_CRITICAL},
      {80, true, {}, BATTERY_FLAG_HIGH | BATTERY_FLAG_CHARGING},
      {100, true, {}, BATTERY_FLAG_HIGH},
      {255, false, {}, BATTERY_FLAG_UNKNOWN},
      {0, false, 4, BATTERY_FLAG_CRITICAL},
      {0, true, 9, BATTERY_FLAG_HIGH | BATTERY_FLAG_CHARGING},
      {255, true, 0x80, BATTERY_FLAG_NO_BATTERY},
  };
  auto device = ppc::test::make_device();
  for (const Case& c : cases) {
    std::string error;
    ASSERT_TRUE(ppc::hw::set_battery(*device, c.percent, c.charger, c.flags, error)) << error;
    const auto status = read_power(*device);
    EXPECT_EQ(status.BatteryLifePercent, c.percent) << c.percent;
    EXPECT_EQ(status.BatteryFlag, c.want_flags) << c.percent;
    EXPECT_EQ(status.ACLineStatus, c.charger ? AC_LINE_ONLINE : AC_LINE_OFFLINE) << c.percent;
  }
  // Each accepted change leaves one "battery" event, and the reads in between leave none.
  EXPECT_EQ(device->trace().events_of("battery").size(), std::size(cases));
}

TEST(Power, TheLeverRefusesLevelsAndFlagsOutOfRange) {
  auto device = ppc::test::make_device();
  std::string error;
  // 101 and -1 lie just outside the percentages, though 255 is accepted above as the unknown
  // level. Flags are read back as a BYTE, which 256 does not fit.
  EXPECT_FALSE(ppc::hw::set_battery(*device, 101, false, {}, error));
  EXPECT_FALSE(ppc::hw::set_battery(*device, -1, false, {}, error));
  EXPECT_FALSE(ppc::hw::set_battery(*device, 50, false, 256, error));
  // A refused call changes nothing: the level is still the one a new device starts with.
  EXPECT_EQ(read_power(*device).BatteryLifePercent, 76);
}

TEST(Power, TheSecondFormFillsOnlyWhatTheCallerHasRoomFor) {
  auto device = ppc::test::make_device();
  std::string error;
  ASSERT_TRUE(ppc::hw::set_battery(*device, 40, false, {}, error));
  ppc::test::run_in_process(*device, [] {
    SYSTEM_POWER_STATUS_EX2 full{};
    EXPECT_EQ(GetSystemPowerStatusEx2(&full, sizeof full, TRUE), sizeof full);
    EXPECT_EQ(full.BatteryLifePercent, 40);
    EXPECT_GT(full.BatteryVoltage, 3500u);
    EXPECT_EQ(full.BatteryChemistry, BATTERY_CHEMISTRY_LION);
    // A short record: the bytes beyond the length stay as they were.
    SYSTEM_POWER_STATUS_EX2 part{};
    // A marker in a field past the first 24 bytes. If the call wrote the whole record, the real
    // voltage would replace it.
    part.BatteryVoltage = 12345;
    EXPECT_EQ(GetSystemPowerStatusEx2(&part, 24, FALSE), 24u);
    EXPECT_EQ(part.BatteryLifePercent, 40);
    EXPECT_EQ(part.BatteryVoltage, 12345u);
    // The second form reports failure as a length of 0, the first form as FALSE.
    EXPECT_EQ(GetSystemPowerStatusEx2(nullptr, 24, FALSE), 0u);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    EXPECT_FALSE(GetSystemPowerStatusEx(nullptr, TRUE));
    return DWORD{0};
  });
}

TEST(Memory, ANewHandsetHasSixtyFourMegabytesSplitBetweenProgramsAndStorage) {
  auto device = ppc::test::make_device();
  ppc::test::run_in_process(*device, [] {
    MEMORYSTATUS status{};
    status.dwLength = sizeof status;
    GlobalMemoryStatus(&status);
    EXPECT_EQ(sizeof status, 32u);
    ULARGE_INTEGER caller{}, total{}, free{};
    EXPECT_TRUE(GetDiskFreeSpaceExW(u"\\", &caller, &total, &free));
    // The two shares together may fall up to 4 MB short of the full 64 MB.
    const std::uint64_t ram = std::uint64_t{status.dwTotalPhys} + total.QuadPart;
    EXPECT_GE(ram, 60ull * 1024 * 1024);
    EXPECT_LE(ram, 64ull * 1024 * 1024);
    EXPECT_LT(status.dwAvailPhys, status.dwTotalPhys);
    EXPECT_LT(free.QuadPart, total.QuadPart);
    EXPECT_EQ(caller.QuadPart, free.QuadPart);
    // The load is the used share in percent, rounded down. The product needs 64 bits: above about
    // 42.9 million used bytes, multiplying by 100 would overflow a DWORD.
    EXPECT_EQ(status.dwMemoryLoad,
              (status.dwTotalPhys - status.dwAvailPhys) * std::uint64_t{100} / status.dwTotalPhys);
    return DWORD{0};
  });
}

TEST(Memory, LeversChangeWhatProgramsReadAndRefuseFreeAboveTotal) {
  auto device = ppc::test::make_device();
  std::string error;
  ASSERT_TRUE(ppc::hw::set_program_memory(*device, 0, 0, error)) << error;
  // Storage past 4 GB is reported whole.
  ASSERT_TRUE(ppc::hw::set_storage(*device, 6'000'000'000ull, 5'000'000'000ull, error)) << error;
  // These refusals come after the accepted settings, so the reads below also show that a refused
  // call leaves the earlier values alone.
  EXPECT_FALSE(ppc::hw::set_storage(*device, 10, 11, error));
  EXPECT_FALSE(ppc::hw::set_program_memory(*device, 10, 11, error));
  // Program memory is reported in 32-bit fields, so 5,000,000,000 bytes is refused here, while
  // storage of that size is accepted.
  EXPECT_FALSE(ppc::hw::set_program_memory(*device, 5'000'000'000ull, 0, error));
  ppc::test::run_in_process(*device, [] {
    MEMORYSTATUS status{};
    GlobalMemoryStatus(&status);
    EXPECT_EQ(status.dwTotalPhys, 0u);
    EXPECT_EQ(status.dwMemoryLoad, 0u);  // no memory at all is not a division by zero
    ULARGE_INTEGER caller{}, total{}, free{};
    EXPECT_TRUE(GetDiskFreeSpaceExW(u"\\Windows", &caller, &total, &free));
    EXPECT_EQ(total.QuadPart, 6'000'000'000ull);
    EXPECT_EQ(free.QuadPart, 5'000'000'000ull);
    // A null path is accepted, and so are null outputs: a caller may ask for the total alone.
    EXPECT_TRUE(GetDiskFreeSpaceExW(nullptr, nullptr, &total, nullptr));
    EXPECT_FALSE(GetDiskFreeSpaceExW(u"\\No Such Folder", &caller, &total, &free));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
    return DWORD{0};
  });
}
