// The scenario script engine: tokens, durations, and the messages a wrong line or a failed
// expectation gives.
#include <gtest/gtest.h>

#include <sstream>

#include "Script.h"
#include "ScriptRunner.h"
#include "support/TestDevice.h"

using handset::parse_duration;
using handset::parse_script;
using handset::ScriptLine;

// Checks the script engine from the inside out: first the parser's tokens and line numbers, then
// durations, then whole scripts run on a device. `parse_script` fills a list of numbered lines or
// reports an error, and `run_script` turns mistakes and failed expectations into code 1 with a
// message. The local `run` makes a new device for every script, so nothing carries over between
// calls.
TEST(Script, TokensQuotesAndComments) {
  std::vector<ScriptLine> lines;
  std::string error;
  ASSERT_TRUE(
      parse_script("# header\n  reg set HKCU\\A \"Password MSN\" sz \"\"  # trailing\n\n"
                   "tap 10 20\r\n",
                   lines, error));
  // Comments and blank lines yield no entry but still count, so the two commands keep their places
  // in the text, 2 and 4. An empty pair of quotes is kept as an empty token.
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].number, 2);
  EXPECT_EQ(lines[0].tokens,
            (std::vector<std::string>{"reg", "set", "HKCU\\A", "Password MSN", "sz", ""}));
  EXPECT_EQ(lines[1].number, 4);
  EXPECT_EQ(lines[1].tokens, (std::vector<std::string>{"tap", "10", "20"}));

  // A file saved twice through CR-LF conversions ends its lines in several CRs.
  ASSERT_TRUE(parse_script("tap 10 20\r\r\nwait 1s\r\r\r", lines, error));
  // The list already held two entries from the parse above, so a size of 2 also shows that each
  // parse starts it afresh.
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].tokens, (std::vector<std::string>{"tap", "10", "20"}));
  EXPECT_EQ(lines[1].tokens, (std::vector<std::string>{"wait", "1s"}));

  EXPECT_FALSE(parse_script("wait 1s\nfile put \\a \"open\n", lines, error));
  EXPECT_EQ(error, "line 2: the quoted text is not closed");
}

TEST(Script, Durations) {
  // A bare number is in milliseconds, so `250` is 250 and `2m` is 120000. A missing number, a
  // space before the unit, a sign or an unknown unit gives no value at all, not zero.
  const std::pair<const char*, std::optional<std::uint64_t>> cases[] = {
      {"500ms", 500},        {"8s", 8000},        {"2m", 120000},      {"1h", 3600000},
      {"250", 250},          {"", std::nullopt},  {"s", std::nullopt}, {"5 s", std::nullopt},
      {"-1s", std::nullopt}, {"3d", std::nullopt}};
  for (const auto& [text, expected] : cases) EXPECT_EQ(parse_duration(text), expected) << text;
}

namespace {

struct Outcome {
  int code;
  std::string errors;
};

// The device is gone when this returns, so a script that needs earlier state has to set it up in
// its own text.
Outcome run(const std::string& script) {
  auto device = ppc::test::make_device();
  std::ostringstream log, errors;
  int code = handset::run_script(*device, script, ".", log, errors);
  return {code, errors.str()};
}

}  // namespace

TEST(Script, MistakesNameTheirLine) {
  struct Case {
    const char* script;
    const char* message;
  };
  // 0x100000000 is one more than the largest 32-bit value, 0xffffffff, and must be refused, not
  // cut down to 0.
  const Case cases[] = {
      {"wait 1s\nfrobnicate now\n", "line 2: unknown command \"frobnicate\""},
      {"wait soon\n", "not a duration: \"soon\""},
      {"reg set HKXX\\Software v sz x\n", "not a registry key: \"HKXX\\Software\""},
      {"reg set HKCU\\Software v text x\n", "unknown value type \"text\""},
      {"reg set HKCU\\Software v dword 12abc\n", "not a number"},
      {"reg set HKCU\\Software v dword 0x100000000\n", "not a 32-bit number"},
      {"start nothere\n", "no program is installed at nothere"},
  };
  for (const auto& c : cases) {
    Outcome outcome = run(c.script);
    EXPECT_EQ(outcome.code, 1) << c.script;
    EXPECT_NE(outcome.errors.find(c.message), std::string::npos) << outcome.errors;
  }
}

TEST(Script, AWaitIsAtMostAWeek) {
  // The limit is 7 × 24 = 168 hours and is inclusive: 169h fails and 168h runs.
  Outcome outcome = run("wait 169h\n");
  EXPECT_EQ(outcome.code, 1);
  EXPECT_NE(outcome.errors.find("longer than the longest wait, 168h"), std::string::npos)
      << outcome.errors;
  EXPECT_EQ(run("wait 168h\n").code, 0);
}

TEST(Script, MessagesQuoteOnlyAShortPieceOfAHugeLine) {
  // This is 1048576 characters, so a message that quoted the line in full would break the 3000
  // byte limit below many times over.
  const std::string huge(1 << 20, 'x');
  // The long text takes three places in turn: the command, an argument, and the value name of an
  // expectation, whose message is put together differently from that of a wrong line.
  for (const std::string& script :
       {huge + "\n", "wait " + huge + "\n", "expect reg HKCU\\A " + huge + " sz y\n"}) {
    Outcome outcome = run(script);
    EXPECT_EQ(outcome.code, 1);
    EXPECT_LT(outcome.errors.size(), 3000u) << outcome.errors.substr(0, 200);
    EXPECT_NE(outcome.errors.find("more bytes)"), std::string::npos)
        << outcome.errors.substr(0, 300);
  }
}

TEST(Script, FailedExpectationsSayWhatWasExpectedAndFound) {
  // The first line must succeed so that the second has a stored value to disagree with; the
  // message then has to carry line number 2 and both values.
  Outcome outcome =
      run("reg set HKCU\\Software\\Kivo\\KivoPlus OPTION sz S\n"
          "expect reg HKCU\\Software\\Kivo\\KivoPlus OPTION sz B\n");
  EXPECT_EQ(outcome.code, 1);
  EXPECT_NE(outcome.errors.find("line 2:"), std::string::npos) << outcome.errors;
  EXPECT_NE(outcome.errors.find("expected OPTION = sz \"B\", found sz \"S\""), std::string::npos)
      << outcome.errors;

  outcome = run("expect launched calc.exe\n");
  EXPECT_NE(
      outcome.errors.find("expected calc.exe to have been started; started: no program started"),
      std::string::npos)
      << outcome.errors;

  // A value written with a different length is not the same value: the bytes are compared.
  outcome = run("reg set HKCU\\A n dword 1\nexpect reg HKCU\\A n binary 01000000\n");
  EXPECT_NE(outcome.errors.find("found dword 1"), std::string::npos) << outcome.errors;
}

TEST(Script, PassingScriptRunsInVirtualTime) {
  // The value is written as -1 and read back as 0xffffffff, the same 32 bits, after a boot and an
  // hour of virtual time. The counter is still running at 999 ms and has exited with code 2 one
  // millisecond later, so waits must advance the clock exactly.
  Outcome outcome =
      run("reg set HKCU\\Software\\Kivo\\KivoPlus phnProfile dword -1\n"
          "boot\n"
          "wait 1h\n"
          "expect reg HKCU\\Software\\Kivo\\KivoPlus phnProfile dword 0xffffffff\n"
          "start counter sleep\n"
          "wait 999ms\n"
          "expect running counter\n"
          "wait 1ms\n"
          "expect exited counter 2\n");
  EXPECT_EQ(outcome.code, 0) << outcome.errors;
}
