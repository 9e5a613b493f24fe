// The call commands: a call driven through a script, and what a wrong line says.
#include <gtest/gtest.h>

#include <sstream>

#include "ScriptRunner.h"
#include "support/TestDevice.h"
#include "telephony/TelephonyLevers.h"

namespace {

// Drives `run_script` with short scripts and judges each by its exit code and error text; the log
// is collected but left out of the result. One test plays two calls on a single device and then
// reads the trace they left. The other gives every wrong script its own device, so a call left up
// by one case cannot change the next.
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

TEST(CallCommands, AScriptRingsAnswersAndEndsACall) {
  auto device = ppc::test::make_device();
  // The incoming number is quoted because it holds spaces, and the expectation writes the same
  // number without them, so the digits are matched with the spacing gone.
  const Outcome outcome = run(*device,
                              "expect call idle\n"
                              "call incoming \"+44 20 7946 0000\"\n"
                              "expect call ringing +442079460000\n"
                              "call answer\n"
                              "expect call active\n"
                              "call end user\n"
                              "expect call idle\n"
                              "call outgoing 112\n"
                              "expect call dialing 112\n"
                              "call end\n");
  EXPECT_EQ(outcome.code, 0) << outcome.errors;
  const auto steps = device->trace().events_of("network.call");
  // One event for each of the five call steps: incoming, answer, end, outgoing, end. The assertion
  // must stop the test here on a shorter list, because the lines below index it. Index 2 is `call
  // end user`, credited to the handset; index 4 is the bare `call end`, credited to the far end.
  ASSERT_EQ(steps.size(), 5u);
  EXPECT_EQ(steps[2].field("by"), "handset");
  EXPECT_EQ(steps[4].field("by"), "far-end");
}

TEST(CallCommands, WrongLinesSayWhatIsWrong) {
  struct Case {
    const char* script;
    const char* message;
  };
  // In the two-line scripts the first line must succeed, since it sets up the state that the
  // second one trips over.
  const Case cases[] = {
      {"call", "usage: call incoming NUMBER"},
      {"call incoming", "usage: call incoming NUMBER"},
      {"call ring 123", "usage: call incoming NUMBER"},
      {"call end both", "usage: call incoming NUMBER"},
      {"call incoming 12ab", "call incoming: not a phone number"},
      {"call answer", "call answer: there is no call"},
      {"call end", "call end: there is no call"},
      {"set radio off\ncall outgoing 112", "call outgoing: the radio is not registered"},
      {"call incoming 1\ncall incoming 2", "call incoming: a call is already up"},
      {"expect call on", "usage: expect call idle|ringing|dialing|active [NUMBER]"},
      {"expect call active", "expected the call active, found it idle"},
      {"call incoming 1\nexpect call ringing 2", "expected the call with 2, found it with 1"},
      {"phone restart", "the phone program is not running"},
      {"phone stop", "usage: phone restart"},
  };
  for (const Case& c : cases) {
    auto device = ppc::test::make_device();
    const Outcome outcome = run(*device, std::string(c.script) + "\n");
    EXPECT_EQ(outcome.code, 1) << c.script;
    EXPECT_NE(outcome.errors.find(c.message), std::string::npos)
        << c.script << "\n  said: " << outcome.errors;
  }
}
