// The subcommands that run a device in virtual time: `boot`, `screenshot`, `run` and `reg`.
// `boot` and `screenshot` are the scenario commands `boot`, `wait` and `screenshot` in a row,
// run through the same command table as a script's lines.
#include <fstream>
#include <sstream>

#include "CommandLine.h"
#include "RegistryTool.h"
#include "Script.h"
#include "ScriptRunner.h"
#include "kernel/Text.h"

namespace handset {

namespace {

// Runs one scenario command; false after writing why it failed to `err`.
bool step(ScriptContext& context, std::vector<std::string> tokens, std::ostream& err) {
  // A scenario command reports success as an empty string, so any text at all is a failure.
  const std::string failure = run_command(context, std::move(tokens));
  if (failure.empty()) return true;
  err << "handset: " << failure << "\n";
  return false;
}

// The arguments are all checked before the device is opened, so a usage error never touches it.
// After that the steps run in a fixed order: boot, wait, and the optional screenshot of the final
// screen.
int boot(Invocation& call) {
  std::string duration = "30s";
  bool realtime = false;
  std::string screenshot;
  const auto& args = call.args;
  for (std::size_t i = 0; i < args.size(); ++i) {
    // An option that takes a value matches only if another argument follows. A trailing --for
    // therefore ends up as an unknown argument.
    if (args[i] == "--for" && i + 1 < args.size()) {
      duration = args[++i];
      // Checking the duration here is also what allows the later code to dereference
      // parse_duration's result without a test.
      if (!parse_duration(duration)) return call.usage_error("not a duration: " + duration);
    } else if (args[i] == "--realtime") {
      realtime = true;
    } else if (args[i] == "--screenshot" && i + 1 < args.size()) {
      screenshot = args[++i];
    } else {
      return call.usage_error("boot: unknown argument " + args[i]);
    }
  }
  auto opened = open_handset(call.options, call.err);
  if (!opened.device) return 1;
  ppc::kernel::Device& device = *opened.device;
  call.out << "device: " << call.options.device_dir.string() << "\n";
  ScriptContext context(device, ".", call.out);
  if (!step(context, {"boot"}, call.err)) return 1;
  // The trace is read between the boot and the wait, so these lines name the programs that the
  // boot itself started.
  for (const auto& e : device.trace().events_of("process.start"))
    call.out << "started " << e.field("path")
             << (e.field("cmdline").empty() ? "" : " " + e.field("cmdline")) << "\n";
  // The pace is set after the boot step, so --realtime affects the wait that follows and not the
  // boot.
  device.scheduler().set_realtime(realtime);
  // Durations are counted in milliseconds, and the division by 1000.0 keeps fractions: 1500 prints
  // as 1.5.
  call.out << "running for " << *parse_duration(duration) / 1000.0 << " s of "
           << (realtime ? "real" : "virtual") << " time\n";
  if (!step(context, {"wait", duration}, call.err)) return 1;
  // This is the state after the wait. Programs that ended stay in the process list, which is how
  // their exit codes can still be printed.
  for (const auto& p : device.processes())
    call.out << (p.ended ? "exited  " : "running ") << ppc::kernel::to_utf8(p.path)
             << (p.ended ? " with code " + std::to_string(p.exit_code) : "") << "\n";
  if (!screenshot.empty() && !step(context, {"screenshot", screenshot}, call.err)) return 1;
  call.out << "virtual time " << device.clock().now_ms() / 1000.0 << " s; shutting down\n";
  // The 0 is the result so far; what shut_down returns becomes the exit code.
  return shut_down(device, 0, call.err);
}

int screenshot(Invocation& call) {
  std::string file;
  std::string after = "0";
  const auto& args = call.args;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--after" && i + 1 < args.size()) {
      after = args[++i];
      if (!parse_duration(after)) return call.usage_error("not a duration: " + after);
    } else if (file.empty() && !args[i].empty() && args[i][0] != '-') {
      file = args[i];
    } else {
      return call.usage_error("screenshot: unknown argument " + args[i]);
    }
  }
  if (file.empty())
    return call.usage_error("usage: handset screenshot FILE.png [--after DURATION]");
  auto opened = open_handset(call.options, call.err);
  if (!opened.device) return 1;
  std::ostringstream log;  // the steps' own lines; this command prints the file name only
  ScriptContext context(*opened.device, ".", log);
  // The || chain keeps the order and stops at the first step that fails, so no picture is written
  // after a failed boot or wait.
  if (!step(context, {"boot"}, call.err) || !step(context, {"wait", after}, call.err) ||
      !step(context, {"screenshot", file}, call.err))
    return 1;
  call.out << file << "\n";
  return shut_down(*opened.device, 0, call.err);
}

// The script is read in full before the device is opened, so an unreadable one is a usage error
// that leaves the device alone.
int run(Invocation& call) {
  if (call.args.size() != 1) return call.usage_error("usage: handset run SCRIPT");
  const std::filesystem::path script = call.args[0];
  std::ifstream in(script);
  if (!in) return call.usage_error("cannot read the script " + script.string());
  std::stringstream text;
  text << in.rdbuf();
  auto opened = open_handset(call.options, call.err);
  if (!opened.device) return 1;
  std::ostringstream log;
  // The script's own lines are collected and printed only once it has finished, whether it passed
  // or not. Failure texts go straight to err and can therefore appear before them.
  const int code = run_script(*opened.device, text.str(), script.parent_path(), log, call.err);
  call.out << log.str();
  if (code == 0) call.out << script.filename().string() << ": every expectation held\n";
  // The script's code is passed through shut_down, so the device is shut down after a failed
  // script as well.
  return shut_down(*opened.device, code, call.err);
}

// The registry is handled on a device that is opened but not put through the boot step, and
// registry_tool's code is returned as it is.
int reg(Invocation& call) {
  auto opened = open_handset(call.options, call.err);
  if (!opened.device) return 1;
  return registry_tool(*opened.device, call.args, call.out, call.err);
}

}  // namespace

void add_device_subcommands(std::vector<Subcommand>& table) {
  // An entry is the word typed, its help lines and the function. The help text brings its own
  // indentation and line ends, so new entries must keep the same columns.
  table.push_back(
      {"boot",
       "  boot [--for DURATION] [--realtime] [--screenshot FILE.png]\n"
       "                                       boot the device and run it (default 30s), then\n"
       "                                       write the screen as PNG\n",
       boot});
  table.push_back(
      {"screenshot",
       "  screenshot FILE.png [--after DURATION]\n"
       "                                       boot, run (default: until idle), write the screen\n",
       screenshot});
  table.push_back({"run",
                   "  run SCRIPT                           run a scenario script in virtual time\n",
                   run});
}

void add_registry_subcommand(std::vector<Subcommand>& table) {
  table.push_back(
      {"reg",
       "  reg export [KEY]                     print the registry (or one key) as .reg text\n"
       "  reg import FILE                      import a .reg file (all or nothing)\n"
       "  reg query KEY [VALUE]                print a key's values, or one value\n",
       reg});
}

}  // namespace handset
