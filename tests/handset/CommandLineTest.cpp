// The handset program's command line: the subcommand table, its help text, and the device
// subcommands run end to end on a fresh image.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "CommandLine.h"
#include "support/TestDevice.h"

namespace handset {
namespace {

// Calls `run_handset` in-process with an argument list and two string streams, then checks the
// exit code and what went to each stream. The help is compared with the subcommand table, mistakes
// must end in code 2, and the last test runs three commands in a row on one device image. Those
// three depend on their order, because the first creates the image the others open.
struct Outcome {
  int code = -1;
  std::string out;
  std::string err;
};

// The arguments start after the program name, so an empty list is the bare command, which answers
// with its usage.
Outcome run(const std::vector<std::string>& args) {
  std::ostringstream out, err;
  Outcome outcome;
  outcome.code = run_handset(args, out, err);
  outcome.out = out.str();
  outcome.err = err.str();
  return outcome;
}

TEST(CommandLine, TheHelpListsEverySubcommandOfTheTable) {
  const Outcome help = run({"--help"});
  EXPECT_EQ(help.code, 0);
  // Without this check an empty table would let the loop below pass having compared nothing.
  ASSERT_FALSE(subcommands().empty());
  for (const auto& command : subcommands())
    EXPECT_NE(help.out.find("  " + command.name + " "), std::string::npos) << command.name;
  // The loop above would still pass if a command vanished from the table and the help together;
  // naming these five catches that.
  for (const char* name : {"boot", "screenshot", "run", "reg", "serve"}) {
    bool found = false;
    for (const auto& command : subcommands()) found = found || command.name == name;
    EXPECT_TRUE(found) << name;
  }
}

TEST(CommandLine, MistakesAreUsageErrors) {
  struct Case {
    std::vector<std::string> args;
    std::string says;
  };
  const Case cases[] = {
      {{}, "usage: handset"},
      {{"fly"}, "unknown command fly"},
      {{"--colour"}, "unknown option --colour"},
      {{"--seed", "x1", "boot"}, "not a seed: x1"},
      {{"boot", "--for", "soon"}, "not a duration: soon"},
      {{"boot", "--loud"}, "boot: unknown argument --loud"},
      {{"screenshot"}, "usage: handset screenshot FILE.png"},
      {{"run"}, "usage: handset run SCRIPT"},
  };
  // Each mistake goes to the error stream with code 2, even when a valid subcommand follows it, as
  // in `--seed x1 boot`.
  for (const Case& c : cases) {
    const Outcome outcome = run(c.args);
    EXPECT_EQ(outcome.code, 2) << c.says;
    EXPECT_NE(outcome.err.find(c.says), std::string::npos) << outcome.err;
  }
}

TEST(CommandLine, BootAndScreenshotRunTheScenarioSteps) {
  ppc::test::TempDir dir;
  const std::string image = (dir.path() / "device").string();
  const std::string picture = (dir.path() / "screen.png").string();
  const Outcome booted =
      run({"--device", image, "--fresh", "boot", "--for", "2s", "--screenshot", picture});
  ASSERT_EQ(booted.code, 0) << booted.err;
  EXPECT_NE(booted.out.find("running for 2 s of virtual time"), std::string::npos) << booted.out;
  EXPECT_NE(booted.out.find("screenshot: " + picture), std::string::npos) << booted.out;
  // `file_size` throws when the file is missing, so this also proves it was written. The bound of
  // 100 bytes says nothing about what the picture shows.
  EXPECT_GT(std::filesystem::file_size(picture), 100u);

  const std::string second = (dir.path() / "again.png").string();
  // There is no `--fresh` here, so the command works on the image the first run left behind.
  const Outcome shot = run({"--device", image, "screenshot", second, "--after", "1s"});
  ASSERT_EQ(shot.code, 0) << shot.err;
  // The output must be exactly the path and a line end, with nothing else printed.
  EXPECT_EQ(shot.out, second + "\n");
  EXPECT_GT(std::filesystem::file_size(second), 100u);

  const Outcome query = run({"--device", image, "reg", "query", "HKLM\\Ident", "Name"});
  ASSERT_EQ(query.code, 0) << query.err;
  EXPECT_NE(query.out.find("Mobra"), std::string::npos) << query.out;
}

}  // namespace
}  // namespace handset
