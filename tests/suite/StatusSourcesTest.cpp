// The status sources on a device whose battery, memory, storage and data connections the test
// sets through the levers: the alarm keys, the battery's fallbacks, the two ways of working out
// the free memory share (and the mended division and overflow), the data connection rules and
// the messenger password check.
#include <gtest/gtest.h>

#include "Resident.h"
#include "SuiteTestSupport.h"
#include "hw/HardwareLevers.h"
#include "kernel/Text.h"
#include "ppc/ras.h"
#include "registry/Registry.h"
#include "resident/StatusSources.h"
#include "support/TestDevice.h"
#include "telephony/RemoteAccessLevers.h"

using namespace suite_test;
using ppc::registry::Registry;
using ppc::registry::Root;

namespace {

void set_machine_binary(ppc::kernel::Device& device, const std::u16string& key,
                        const std::u16string& name, std::vector<std::uint8_t> bytes) {
  auto created = device.registry().create_key(Registry::root(Root::LocalMachine), key);
  ASSERT_TRUE(created.ok());
  ASSERT_TRUE(device.registry().set_value(created.value().id, name, REG_BINARY, bytes).ok());
}

bool poll_alarm(ppc::kernel::Device& device) {
  bool set = false;
  run_as_program(device, [&] { set = PollAlarm(); });
  return set;
}

void arrange_memory(ppc::kernel::Device& device, std::uint64_t program_total,
                    std::uint64_t program_free, std::uint64_t storage_total,
                    std::uint64_t storage_free) {
  std::string error;
  ASSERT_TRUE(ppc::hw::set_program_memory(device, program_total, program_free, error)) << error;
  ASSERT_TRUE(ppc::hw::set_storage(device, storage_total, storage_free, error)) << error;
}

struct Memory {
  int percent;
  DWORD available;
};

Memory poll_memory(ppc::kernel::Device& device) {
  Memory result{-1, 0};
  run_as_program(device, [&] {
    result.percent = PollMemory();
    result.available = availableBytes.load();
  });
  return result;
}

}  // namespace

TEST(StatusSources, AnAlarmCountsInAnyOfTheThreeClockKeysOfTheMachine) {
  auto device = ppc::test::make_device();
  EXPECT_FALSE(poll_alarm(*device));  // the default image: three alarms, all off
  // Under the current user it is not the clock's: no alarm.
  set_dword(*device, u"Software\\Microsoft\\Clock\\1", u"AlarmFlags", 1);
  EXPECT_FALSE(poll_alarm(*device));
  // Only the first byte counts.
  set_machine_binary(*device, u"Software\\Microsoft\\Clock\\2", u"AlarmFlags", {0, 1, 0, 0});
  EXPECT_FALSE(poll_alarm(*device));
  set_machine_binary(*device, u"Software\\Microsoft\\Clock\\2", u"AlarmFlags", {1, 0, 0, 0});
  EXPECT_TRUE(poll_alarm(*device));
  // A missing key is skipped.
  device->registry().delete_key(Registry::root(Root::LocalMachine),
                                u"Software\\Microsoft\\Clock\\0");
  EXPECT_TRUE(poll_alarm(*device));
}

TEST(StatusSources, TheBatteryLevelFallsBackOnTheFlagsWhenItIsZeroOrUnknown) {
  struct Case {
    int percent;
    bool charger;
    std::optional<int> flags;
    int expected;
  };
  const Case cases[] = {
      {76, false, {}, 76},  {0, false, 4, 10},    {0, false, 9, 255},    {0, false, 1, 100},
      {0, false, 2, 50},    {255, false, 1, 100}, {255, true, 255, 255}, {255, false, 0x80, 255},
      {100, true, {}, 100}, {1, false, {}, 1},
  };
  auto device = ppc::test::make_device();
  for (const Case& c : cases) {
    std::string error;
    ASSERT_TRUE(ppc::hw::set_battery(*device, c.percent, c.charger, c.flags, error)) << error;
    int percent = -1;
    bool power = !c.charger;
    run_as_program(*device, [&] { percent = PollBattery(power); });
    EXPECT_EQ(percent, c.expected) << c.percent << " flags " << c.flags.value_or(-1);
    EXPECT_EQ(power, c.charger) << c.percent;
  }
}

TEST(StatusSources, FreeMemoryMultipliesUpTo21474836AndDividesAbove) {
  auto device = ppc::test::make_device();
  // With this total the two ways disagree by one, so each result shows which way was taken.
  arrange_memory(*device, 21474838, 21474836, 0, 0);
  Memory at = poll_memory(*device);
  EXPECT_EQ(at.percent, 99);  // 2147483600 / 21474838
  EXPECT_EQ(at.available, 21474836u);
  arrange_memory(*device, 21474838, 21474837, 0, 0);
  Memory above = poll_memory(*device);
  EXPECT_EQ(above.percent, 100);  // 21474837 / 214748
  EXPECT_EQ(above.available, 21474837u);
}

TEST(StatusSources, FreeMemoryNeverDividesByZeroAndStaysWholeOnLargeStorage) {
  struct Case {
    const char* what;
    std::uint64_t program_total, program_free, storage_total, storage_free;
    int percent;
    DWORD available;
  };
  const Case cases[] = {
      {"no memory at all", 0, 0, 0, 0, 0, 0},
      {"less than 100 bytes in all", 60, 30, 0, 0, 50, 30},
      {"a default handset", 30'408'704, 16'777'216, 33'554'432, 22'020'096,
       static_cast<int>(38'797'312ull / (63'963'136ull / 100)), 38'797'312},
      // Three gigabytes of storage: signed 32-bit sums would turn negative here.
      {"3 GB of storage", 30'000'000, 15'000'000, 3'000'000'000, 1'500'000'000,
       static_cast<int>(1'515'000'000ull / (3'030'000'000ull / 100)), 1'515'000'000},
      // Beyond 4 GB the free bytes are reported as the most a 32-bit count holds.
      {"6 GB of storage", 30'000'000, 15'000'000, 6'000'000'000, 6'000'000'000,
       static_cast<int>(6'015'000'000ull / (6'030'000'000ull / 100)), 0xFFFFFFFFu},
      {"everything free", 1000, 1000, 1000, 1000, 100, 2000},
  };
  auto device = ppc::test::make_device();
  for (const Case& c : cases) {
    arrange_memory(*device, c.program_total, c.program_free, c.storage_total, c.storage_free);
    const Memory m = poll_memory(*device);
    EXPECT_EQ(m.percent, c.percent) << c.what;
    EXPECT_GE(m.percent, 0) << c.what;
    EXPECT_LE(m.percent, 100) << c.what;
    EXPECT_EQ(m.available, c.available) << c.what;
  }
}

TEST(StatusSources, CellularDataCountsOnlyTheFirstConnectedConnection) {
  struct Case {
    const char* what;
    std::function<void(ppc::kernel::Device&)> arrange;
    bool up;
    std::vector<std::string> hung_up;  // entries HangUpCellularData ends, in order
  };
  using ppc::telephony::connect_data;
  using ppc::telephony::start_data_connection;
  const Case cases[] = {
      {"no connection", [](auto&) {}, false, {}},
      {"cellular connected",
       [](auto& d) {
         std::string e;
         connect_data(d, u"GPRS", u"Cellular Line", "", e);
       },
       true,
       {"GPRS"}},
      {"a dial-up connection listed first",
       [](auto& d) {
         std::string e;
         connect_data(d, u"Office", u"Hayes Modem", "", e);
         connect_data(d, u"GPRS", u"Cellular Line", "", e);
       },
       false,
       {}},
      {"one being set up before the cellular one",
       [](auto& d) {
         std::string e;
         start_data_connection(d, u"Dialling", u"Hayes Modem", e);
         connect_data(d, u"GPRS", u"Cellular Line", "", e);
       },
       true,
       {"Dialling", "GPRS"}},
      {"a dropped one before the cellular one",
       [](auto& d) {
         std::string e;
         connect_data(d, u"Old", u"Cellular Line", "", e);
         ppc::telephony::drop_data_connection(d, u"Old");
         connect_data(d, u"GPRS", u"Cellular Line", "", e);
       },
       true,
       {"GPRS"}},
      // The device's own address is the loopback one although a cellular connection is up:
      // the connections are not even looked at.
      {"only the loopback address",
       [](auto& d) {
         std::string e;
         connect_data(d, u"GPRS", u"Cellular Line", "127.0.0.1", e);
       },
       false,
       {"GPRS"}},
      {"the device name is compared with its case",
       [](auto& d) {
         std::string e;
         connect_data(d, u"GPRS", u"cellular line", "", e);
       },
       false,
       {}},
  };
  for (const Case& c : cases) {
    auto device = ppc::test::make_device();
    c.arrange(*device);
    bool up = !c.up;
    run_as_program(*device, [&] { up = PollCellularData(); });
    EXPECT_EQ(up, c.up) << c.what;
    run_as_program(*device, [&] { HangUpCellularData(); });
    std::vector<std::string> hung_up;
    for (const auto& e : device->trace().events_of("ras.hangup"))
      hung_up.push_back(e.field("entry"));
    EXPECT_EQ(hung_up, c.hung_up) << c.what;
  }
}

TEST(StatusSources, TheConnectionWalkStopsAtWhatWasReturnedAndAtTwenty) {
  // Twenty connections being set up and a cellular one: more than the buffer holds, so the
  // enumeration returns none and nothing is walked, read or hung up.
  auto device = ppc::test::make_device();
  std::string error;
  for (int i = 0; i < 20; ++i)
    ASSERT_TRUE(ppc::telephony::start_data_connection(
        *device, u"Dial " + ppc::kernel::to_utf16(std::to_string(i)), u"Hayes Modem", error));
  ASSERT_TRUE(ppc::telephony::connect_data(*device, u"GPRS", u"Cellular Line", "", error));
  bool up = true;
  run_as_program(*device, [&] {
    up = PollCellularData();
    HangUpCellularData();
  });
  EXPECT_FALSE(up);
  EXPECT_TRUE(device->trace().events_of("ras.hangup").empty());
  // With one of them hung up twenty fit, the cellular one the last of them.
  run_as_program(*device, [&] {
    RASCONN buffer[21] = {};
    buffer[0].dwSize = sizeof(RASCONN);
    DWORD size = sizeof buffer, count = 0;
    ASSERT_EQ(RasEnumConnections(buffer, &size, &count), 0u);
    RasHangUp(buffer[0].hrasconn);
  });
  run_as_program(*device, [&] { up = PollCellularData(); });
  EXPECT_TRUE(up);
}

TEST(StatusSources, TheMessengerPasswordIsThereWhenItCanBeReadIn1024Bytes) {
  const std::u16string key = u"Software\\Microsoft\\MessengerService";
  const std::u16string value = u"PasswordMSN Messenger Service";
  auto device = ppc::test::make_device();
  auto stored = [&] {
    bool result = false;
    run_as_program(*device, [&] { result = MessengerPasswordStored(); });
    return result;
  };
  EXPECT_FALSE(stored());
  set_dword(*device, key, u"Other", 1);
  EXPECT_FALSE(stored());
  set_string(*device, key, value, u"secret");
  EXPECT_TRUE(stored());
  set_string(*device, key, value, std::u16string(511, u'x'));  // 1024 bytes with its terminator
  EXPECT_TRUE(stored());
  set_string(*device, key, value, std::u16string(600, u'x'));
  EXPECT_FALSE(stored());
}

TEST(StatusSources, TheOwnAddressIsRealOnlyWhileAConnectionIsUp) {
  auto device = ppc::test::make_device();
  bool real = true;
  run_as_program(*device, [&] { real = HasRealAddress(); });
  EXPECT_FALSE(real);
  std::string error;
  ASSERT_TRUE(ppc::telephony::connect_data(*device, u"Office", u"Hayes Modem", "", error));
  run_as_program(*device, [&] { real = HasRealAddress(); });
  EXPECT_TRUE(real);
}
