// The handset simulator: boots a device image and runs it, runs scenario scripts against it,
// and reads or changes its registry.
#include <atomic>
#include <charconv>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "DeviceFolder.h"
#include "RegistryTool.h"
#include "Script.h"
#include "ScriptRunner.h"
#include "WebScreen.h"
#include "device/Device.h"
#include "kernel/Device.h"
#include "shell/Boot.h"
#include "shell/ScreenLevers.h"

namespace {

const char kUsage[] =
    "usage: handset [--device DIR] [--fresh] [--trace FILE] [--seed N] COMMAND ...\n"
    "\n"
    "commands:\n"
    "  boot [--for DURATION] [--realtime] [--screenshot FILE.png]\n"
    "                                       boot the device and run it (default 30s), then\n"
    "                                       write the screen as PNG\n"
    "  screenshot FILE.png [--after DURATION]\n"
    "                                       boot, run (default: until idle), write the screen\n"
    "  run SCRIPT                           run a scenario script in virtual time\n"
    "  serve [--port N] [--bind ADDR] [--for DURATION]\n"
    "                                       boot and run in real time, with the screen in a\n"
    "                                       browser at http://127.0.0.1:N/ (default 8240)\n"
    "  reg export [KEY]                     print the registry (or one key) as .reg text\n"
    "  reg import FILE                      import a .reg file (all or nothing)\n"
    "  reg query KEY [VALUE]                print a key's values, or one value\n"
    "\n"
    "options:\n"
    "  --device DIR   the device image folder (default: $XDG_DATA_HOME/kivoplus-handset/device)\n"
    "  --fresh        start from a new copy of the default image\n"
    "  --trace FILE   write what happens on the device as JSON Lines\n"
    "  --seed N       the scheduler's seed (default 1)\n";

struct Options {
  std::filesystem::path device_dir;
  bool fresh = false;
  std::string trace_file;
  std::uint64_t seed = 1;
  std::vector<std::string> command;
};

int fail(const std::string& message) {
  std::cerr << "handset: " << message << "\n";
  return 2;
}

std::unique_ptr<ppc::kernel::Device> open_device(const Options& options, std::ofstream& trace) {
  ppc::kernel::DeviceOptions device_options;
  device_options.image = options.device_dir;
  device_options.seed = options.seed;
  device_options.mode = ppc::kernel::DeviceOptions::mode_from_environment();
  device_options.module_dir = handset::module_dir();
  std::string error;
  if (options.fresh) {
    if (!handset::reset_device_folder(options.device_dir, error)) {
      std::cerr << "handset: " << error << "\n";
      return nullptr;
    }
  }
  auto device = ppc::device::open_device(device_options, error);
  if (!device) {
    std::cerr << "handset: cannot open the device: " << error << "\n";
    return nullptr;
  }
  if (!options.trace_file.empty()) {
    trace.open(options.trace_file, std::ios::trunc);
    if (!trace) {
      std::cerr << "handset: cannot write the trace " << options.trace_file << "\n";
      return nullptr;
    }
    device->trace().set_sink(&trace);
  }
  return device;
}

int command_boot(const Options& options) {
  std::uint64_t duration = 30'000;
  bool realtime = false;
  std::string screenshot;
  for (std::size_t i = 1; i < options.command.size(); ++i) {
    const std::string& arg = options.command[i];
    if (arg == "--for" && i + 1 < options.command.size()) {
      auto ms = handset::parse_duration(options.command[++i]);
      if (!ms) return fail("not a duration: " + options.command[i]);
      duration = *ms;
    } else if (arg == "--realtime") {
      realtime = true;
    } else if (arg == "--screenshot" && i + 1 < options.command.size()) {
      screenshot = options.command[++i];
    } else {
      return fail("boot: unknown argument " + arg);
    }
  }
  std::ofstream trace;
  auto device = open_device(options, trace);
  if (!device) return 1;
  std::cout << "device: " << options.device_dir.string() << "\n";
  std::string error;
  if (!ppc::shell::boot_device(*device, error)) return fail("boot failed: " + error);
  for (const auto& e : device->trace().events_of("process.start"))
    std::cout << "started " << e.field("path") << (e.field("cmdline").empty() ? "" : " " + e.field("cmdline")) << "\n";
  device->scheduler().set_realtime(realtime);
  std::cout << "running for " << duration / 1000.0 << " s of " << (realtime ? "real" : "virtual")
            << " time\n";
  auto result = device->run_for(duration);
  if (!result.ok()) {
    std::cerr << "handset: the device stopped: " << ppc::kernel::to_string(result.status) << "\n"
              << result.report << "\n";
    return 1;
  }
  for (const auto& p : device->processes())
    std::cout << (p.ended ? "exited  " : "running ") << ppc::kernel::to_utf8(p.path)
              << (p.ended ? " with code " + std::to_string(p.exit_code) : "") << "\n";
  if (!screenshot.empty()) {
    if (!ppc::shell::write_screenshot(*device, screenshot, error)) return fail(error);
    std::cout << "screenshot: " << screenshot << "\n";
  }
  std::cout << "virtual time " << device->clock().now_ms() / 1000.0 << " s; shutting down\n";
  auto down = device->shutdown();
  if (!down.ok()) {
    std::cerr << "handset: shutdown: " << down.report << "\n";
    return 1;
  }
  return 0;
}

int command_screenshot(const Options& options) {
  std::string file;
  std::uint64_t after = 0;
  for (std::size_t i = 1; i < options.command.size(); ++i) {
    const std::string& arg = options.command[i];
    if (arg == "--after" && i + 1 < options.command.size()) {
      auto ms = handset::parse_duration(options.command[++i]);
      if (!ms) return fail("not a duration: " + options.command[i]);
      after = *ms;
    } else if (file.empty() && !arg.empty() && arg[0] != '-') {
      file = arg;
    } else {
      return fail("screenshot: unknown argument " + arg);
    }
  }
  if (file.empty()) return fail("usage: handset screenshot FILE.png [--after DURATION]");
  std::ofstream trace;
  auto device = open_device(options, trace);
  if (!device) return 1;
  std::string error;
  if (!ppc::shell::boot_device(*device, error)) return fail("boot failed: " + error);
  auto result = device->run_for(after);
  if (!result.ok()) {
    std::cerr << "handset: the device stopped: " << ppc::kernel::to_string(result.status) << "\n"
              << result.report << "\n";
    return 1;
  }
  if (!ppc::shell::write_screenshot(*device, file, error)) return fail(error);
  std::cout << file << "\n";
  auto down = device->shutdown();
  if (!down.ok()) {
    std::cerr << "handset: shutdown: " << down.report << "\n";
    return 1;
  }
  return 0;
}

int command_run(const Options& options) {
  if (options.command.size() != 2) return fail("usage: handset run SCRIPT");
  const std::filesystem::path script = options.command[1];
  std::ifstream in(script);
  if (!in) return fail("cannot read the script " + script.string());
  std::stringstream text;
  text << in.rdbuf();
  std::ofstream trace;
  auto device = open_device(options, trace);
  if (!device) return 1;
  std::ostringstream log;
  int code = handset::run_script(*device, text.str(), script.parent_path(), log, std::cerr);
  std::cout << log.str();
  if (code == 0) std::cout << script.filename().string() << ": every expectation held\n";
  auto down = device->shutdown();
  if (!down.ok()) {
    std::cerr << "handset: shutdown: " << down.report << "\n";
    return 1;
  }
  return code;
}

// Set by Ctrl-C (SIGINT) or SIGTERM; the serve loop looks at it between run slices.
std::atomic<bool> serve_interrupted{false};
static_assert(std::atomic<bool>::is_always_lock_free);

extern "C" void on_stop_signal(int) { serve_interrupted.store(true); }

int command_serve(const Options& options) {
  int port = handset::kDefaultWebPort;
  std::string address = "127.0.0.1";
  bool bind_given = false;
  std::optional<std::uint64_t> duration;
  for (std::size_t i = 1; i < options.command.size(); ++i) {
    const std::string& arg = options.command[i];
    if (arg == "--port" && i + 1 < options.command.size()) {
      const std::string& text = options.command[++i];
      const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), port);
      if (text.empty() || ec != std::errc() || end != text.data() + text.size() || port < 0 ||
          port > 65535)
        return fail("not a port: " + text);
    } else if (arg == "--bind" && i + 1 < options.command.size()) {
      address = options.command[++i];
      bind_given = true;
    } else if (arg == "--for" && i + 1 < options.command.size()) {
      duration = handset::parse_duration(options.command[++i]);
      if (!duration) return fail("not a duration: " + options.command[i]);
    } else {
      return fail("serve: unknown argument " + arg);
    }
  }
  if (!bind_given && !handset::is_loopback_address(address))
    return fail("serve: refusing to listen on " + address + " without --bind");
  std::ofstream trace;
  auto device = open_device(options, trace);
  if (!device) return 1;
  std::cout << "device: " << options.device_dir.string() << "\n";
  std::string error;
  if (!ppc::shell::boot_device(*device, error)) return fail("boot failed: " + error);
  int code = 0;
  {
    handset::WebScreen screen(*device);
    if (!screen.start(address, port, error)) {
      std::cerr << "handset: " << error << "\n";
      code = 1;
    } else {
      const std::string host = address.find(':') != std::string::npos ? "[" + address + "]" : address;
      if (!handset::is_loopback_address(address))
        std::cout << "warning: listening on " << address
                  << ", which other machines may reach; anyone there can use the handset\n";
      std::cout << "open http://" << host << ":" << screen.port() << "/ in a browser"
                << " (Ctrl-C stops)\n"
                << std::flush;
      serve_interrupted.store(false);
      auto previous_int = std::signal(SIGINT, on_stop_signal);
      auto previous_term = std::signal(SIGTERM, on_stop_signal);
      handset::ServeOptions serve_options;
      if (duration) serve_options.limit = std::chrono::milliseconds(*duration);
      serve_options.interrupt = &serve_interrupted;
      const handset::ServeOutcome outcome = handset::serve_device(*device, screen, serve_options);
      screen.stop();
      std::signal(SIGINT, previous_int);
      std::signal(SIGTERM, previous_term);
      if (outcome.end == handset::ServeOutcome::End::DeviceStopped) {
        std::cerr << "handset: the device stopped: " << ppc::kernel::to_string(outcome.result.status)
                  << "\n"
                  << outcome.result.report << "\n";
        code = 1;
      }
    }
  }
  std::cout << "virtual time " << device->clock().now_ms() / 1000.0 << " s; shutting down\n";
  auto down = device->shutdown();
  if (!down.ok()) {
    std::cerr << "handset: shutdown: " << down.report << "\n";
    return 1;
  }
  return code;
}

int command_reg(const Options& options) {
  std::ofstream trace;
  auto device = open_device(options, trace);
  if (!device) return 1;
  std::vector<std::string> args(options.command.begin() + 1, options.command.end());
  return handset::registry_tool(*device, args, std::cout, std::cerr);
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  std::vector<std::string> args(argv + 1, argv + argc);
  std::size_t i = 0;
  for (; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--help" || arg == "-h") {
      std::cout << kUsage;
      return 0;
    } else if (arg == "--device" && i + 1 < args.size()) {
      options.device_dir = args[++i];
    } else if (arg == "--fresh") {
      options.fresh = true;
    } else if (arg == "--trace" && i + 1 < args.size()) {
      options.trace_file = args[++i];
    } else if (arg == "--seed" && i + 1 < args.size()) {
      try {
        options.seed = std::stoull(args[++i]);
      } catch (...) {
        return fail("not a seed: " + args[i]);
      }
    } else if (!arg.empty() && arg[0] == '-') {
      std::cerr << kUsage;
      return fail("unknown option " + arg);
    } else {
      break;
    }
  }
  options.command.assign(args.begin() + static_cast<std::ptrdiff_t>(i), args.end());
  if (options.command.empty()) {
    std::cerr << kUsage;
    return 2;
  }
  if (options.device_dir.empty()) options.device_dir = handset::default_device_folder();
  const std::string& command = options.command[0];
  if (command == "boot") return command_boot(options);
  if (command == "run") return command_run(options);
  if (command == "screenshot") return command_screenshot(options);
  if (command == "reg") return command_reg(options);
  if (command == "serve") return command_serve(options);
  std::cerr << kUsage;
  return fail("unknown command " + command);
}
