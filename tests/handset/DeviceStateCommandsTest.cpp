// The device-state commands: what each changes, and what a wrong line says.
#include <gtest/gtest.h>

#include <sstream>

#include "ScriptRunner.h"
#include "hw/HardwareLevers.h"
#include "support/TestDevice.h"
#include "telephony/RemoteAccessLevers.h"

namespace {

// Runs state-changing script lines and reads the result back through the hardware and telephony
// functions, so a command is checked by the device's own figures as well as by its exit code. The
// wrong lines are fed one at a time, each to a new device, and must fail with code 1 and a message
// containing the listed text.
struct Outcome {
  int code;
  std::string errors;
};

Outcome run(ppc::kernel::Device& device, const std::string& script) {
  std::ostringstream log, errors;
  const int code = handset::run_script(device, script, ".", log, errors);
  return {code, errors.str()};
}

}  // namespace

TEST(DeviceStateCommands, EachCommandChangesTheDevice) {
  auto device = ppc::test::make_device();
  // Dial is put into connecting and never connected, yet it passes as disconnected, both by name
  // and in the last line, which names no connection. An expectation of disconnected therefore
  // means that nothing is fully connected.
  const Outcome outcome = run(*device,
                              "set battery 30 ac flag 10\n"
                              "set memory total 32M free 8M\n"
                              "set storage total 3G free 1024K\n"
                              "data connecting Dial \"Hayes Modem\"\n"
                              "data connect GPRS \"Cellular Line\" 10.1.2.3\n"
                              "expect data connected GPRS\n"
                              "expect data disconnected Dial\n"
                              "data disconnect GPRS\n"
                              "expect data disconnected\n");
  EXPECT_EQ(outcome.code, 0) << outcome.errors;
  const auto battery = ppc::hw::battery_state(*device);
  EXPECT_EQ(battery.percent, 30);
  EXPECT_EQ(battery.flags, 10);
  EXPECT_EQ(battery.charger, ppc::hw::kChargerOnline);
  const auto memory = ppc::hw::memory_figures(*device);
  // The suffixes are powers of 1024: 32M is 32 << 20, or 33554432 bytes.
  EXPECT_EQ(memory.program_total, 32u << 20);
  EXPECT_EQ(memory.program_free, 8u << 20);
  // The literal needs its suffix: 3 << 30 is 3221225472, more than a 32-bit int can hold.
  EXPECT_EQ(memory.storage_total, 3ull << 30);
  EXPECT_EQ(memory.storage_free, 1024ull * 1024);
  const auto connections = ppc::telephony::data_connections(*device);
  // A connection that ends stays in the list with its new state, so there are still two entries.
  // Dial was named first and GPRS second, which makes index 1 the one that was disconnected.
  ASSERT_EQ(connections.size(), 2u);
  EXPECT_EQ(connections[1].state, ppc::telephony::ConnectionState::Disconnected);
}

TEST(DeviceStateCommands, WrongLinesSayWhatIsWrong) {
  struct Case {
    const char* line;
    const char* message;
  };
  // Text that is no number and a number out of range get different messages, as `full` and `101`
  // show. 8G is 8589934592 bytes, past the 4294967295 allowed for program memory, and a count
  // without a suffix is plain bytes. The last case fails because a new device has no connection at
  // all.
  const Case cases[] = {
      {"set battery", "usage: set battery PERCENT|unknown [ac|battery] [flag N]"},
      {"set battery full", "a battery level is a number 0 to 100 (or unknown), not \"full\""},
      {"set battery 101", "a battery level is 0 to 100, or 255 for unknown, not 101"},
      {"set battery 50 flag x", "battery flags are a number 0 to 255, not \"x\""},
      {"set battery 50 mains", "usage: set battery PERCENT|unknown [ac|battery] [flag N]"},
      {"set memory total 10 free 20", "free memory cannot exceed the total"},
      {"set memory total 8G free 1", "program memory is at most 4294967295 bytes"},
      {"set storage total 1X free 0", "not a byte count: \"1X\" (digits, optionally K, M or G)"},
      {"set storage free 1 total 2", "usage: set storage total BYTES free BYTES"},
      {"data connect GPRS", "usage: data connect NAME DEVICE [ADDRESS]"},
      {"data connect GPRS \"Cellular Line\" 10.0.0.300",
       "\"10.0.0.300\" is not an address of the form a.b.c.d"},
      {"data disconnect", "no data connection is up"},
      {"data disconnect GPRS", "no data connection \"GPRS\" is up"},
      {"expect data up", "usage: expect data connected|disconnected [NAME]"},
      {"expect data connected", "expected a data connection connected, found no connections"},
  };
  for (const Case& c : cases) {
    auto device = ppc::test::make_device();
    const Outcome outcome = run(*device, std::string(c.line) + "\n");
    EXPECT_EQ(outcome.code, 1) << c.line;
    EXPECT_NE(outcome.errors.find(c.message), std::string::npos)
        << c.line << "\n  said: " << outcome.errors;
  }
}
