// The scenario commands for message boxes: `expect msgbox TEXT` and `answer BUTTON`, and what
// they say when the box is not there or has no such button.
#include <gtest/gtest.h>

#include <sstream>

#include "ScriptRunner.h"
#include "support/TestDevice.h"

namespace {

// Runs short scenario scripts, each on a fresh test device, and checks the exit code together with
// the error text. run() hands one script to the runner and packs both results into an Outcome; the
// log stream is collected but not compared. Since each call makes its own device, a box left open
// by one case cannot show up in the next.
struct Outcome {
  int code;
  std::string errors;
};

Outcome run(const std::string& script) {
  auto device = ppc::test::make_device();
  std::ostringstream log, errors;
  const int code = handset::run_script(*device, script, ".", log, errors);
  return {code, errors.str()};
}

// The control panel answers bad.cpl with a message box. The wait lets that box come up before the
// next command looks for it.
const char kOpenBox[] = "start ctlpnl bad.cpl\nwait 100ms\n";

}  // namespace

TEST(AppCommands, AnOpenBoxIsExpectedAndAnswered) {
  const Outcome outcome = run(std::string(kOpenBox) +
                              "expect msgbox \"Cannot open the settings page bad.cpl.\"\n"
                              "answer ok\n"
                              "expect exited ctlpnl 1\n");
  EXPECT_EQ(outcome.code, 0) << outcome.errors;
}

TEST(AppCommands, FailuresSayWhatIsOpen) {
  struct Case {
    std::string script;
    std::string message;
  };
  const Case cases[] = {
      {"answer OK\n", "line 1: answer OK\n  no message box is open"},
      {"expect msgbox Hello\n", "expected a message box \"Hello\"; no message box is open"},
      {std::string(kOpenBox) + "expect msgbox Hello\n",
       "expected a message box \"Hello\"; open: \"Cannot open the settings page bad.cpl.\""},
      {std::string(kOpenBox) + "answer Yes\n", "has no Yes button (it has OK)"},
      {std::string(kOpenBox) + "answer Later\n", "\"Later\" is no message box button"},
      {"answer\n", "usage: answer"},
  };
  for (const Case& c : cases) {
    const Outcome outcome = run(c.script);
    EXPECT_EQ(outcome.code, 1) << c.script;
    // A substring search, so a case gives just the telling part of the message.
    EXPECT_NE(outcome.errors.find(c.message), std::string::npos) << outcome.errors;
  }
}
