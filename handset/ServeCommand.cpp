// The `serve` subcommand: the device in real time with its screen in a browser until Ctrl-C.
#include <atomic>
#include <charconv>
#include <csignal>

#include "CommandLine.h"
#include "Script.h"
#include "WebScreen.h"
#include "shell/Boot.h"

namespace handset {

namespace {

// Set by Ctrl-C (SIGINT) or SIGTERM; the serve loop looks at it between run slices.
std::atomic<bool> serve_interrupted{false};
// A signal handler may only touch atomics that are lock-free; with a lock inside, it could block
// on the very thread it interrupted.
static_assert(std::atomic<bool>::is_always_lock_free);

// Only sets the flag. Stopping the server and the device is left to normal code, since little else
// may be done inside a signal handler.
extern "C" void on_stop_signal(int) { serve_interrupted.store(true); }

// Reads the arguments, opens and boots the device, serves the screen until a signal, the time
// limit or a device stop, then shuts the device down. The result is the process exit code.
int serve(Invocation& call) {
  int port = kDefaultWebPort;
  std::string address = "127.0.0.1";
  bool bind_given = false;
  std::optional<std::uint64_t> duration;
  const auto& args = call.args;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // An option that needs a value but comes last fails the size test and ends up as an unknown
    // argument. When an option is repeated, the last one counts.
    if (arg == "--port" && i + 1 < args.size()) {
      const std::string& text = args[++i];
      const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), port);
      if (text.empty() || ec != std::errc() || end != text.data() + text.size() || port < 0 ||
          port > 65535)
        return call.usage_error("not a port: " + text);
    } else if (arg == "--bind" && i + 1 < args.size()) {
      address = args[++i];
      bind_given = true;
    } else if (arg == "--for" && i + 1 < args.size()) {
      duration = parse_duration(args[++i]);
      if (!duration) return call.usage_error("not a duration: " + args[i]);
    } else {
      return call.usage_error("serve: unknown argument " + arg);
    }
  }
  // The address changes only together with bind_given, so this guards the default: if that ever
  // stops being loopback, serving still needs an explicit --bind.
  if (!bind_given && !is_loopback_address(address))
    return call.usage_error("serve: refusing to listen on " + address + " without --bind");
  auto opened = open_handset(call.options, call.err);
  if (!opened.device) return 1;
  ppc::kernel::Device& device = *opened.device;
  call.out << "device: " << call.options.device_dir.string() << "\n";
  std::string error;
  if (!ppc::shell::boot_device(device, error)) return call.usage_error("boot failed: " + error);
  int code = 0;
  {
    // The inner scope destroys the screen, which was built on the device, before shut_down is
    // called on that device.
    WebScreen screen(device);
    if (!screen.start(address, port, error)) {
      call.err << "handset: " << error << "\n";
      code = 1;
    } else {
      // An address with colons, as in IPv6, goes in brackets so that its colons are not taken for
      // the one before the port.
      const std::string host =
          address.find(':') != std::string::npos ? "[" + address + "]" : address;
      // Off loopback every request must show the token; the address below carries it once,
      // and the page keeps it in a cookie from then on.
      std::string query;
      if (!screen.access_token().empty()) {
        call.out << "listening on " << address << ", which other machines may reach: every "
                 << "request must bring the access token in this address\n";
        query = "?token=" + screen.access_token();
      }
      // The port is asked of the screen, not taken from the argument, so the printed address shows
      // the one in use. The flush makes it appear before the long serve loop begins.
      call.out << "open http://" << host << ":" << screen.port() << "/" << query
               << " in a browser (Ctrl-C stops)\n"
               << std::flush;
      // The flag is cleared before the handlers go in; cleared afterwards, it could wipe out a
      // Ctrl-C that had just arrived.
      serve_interrupted.store(false);
      auto previous_int = std::signal(SIGINT, on_stop_signal);
      auto previous_term = std::signal(SIGTERM, on_stop_signal);
      ServeOptions serve_options;
      if (duration) serve_options.limit = std::chrono::milliseconds(*duration);
      serve_options.interrupt = &serve_interrupted;
      const ServeOutcome outcome = serve_device(device, screen, serve_options);
      // The screen stops while the handlers are still in place, so a second Ctrl-C during this
      // step only sets the flag again instead of ending the process.
      screen.stop();
      std::signal(SIGINT, previous_int);
      std::signal(SIGTERM, previous_term);
      // Only a stopped device makes the exit code 1; an interrupt or a reached limit leaves it at
      // 0.
      if (outcome.end == ServeOutcome::End::DeviceStopped) {
        call.err << "handset: the device stopped: " << ppc::kernel::to_string(outcome.result.status)
                 << "\n"
                 << outcome.result.report << "\n";
        code = 1;
      }
    }
  }
  call.out << "virtual time " << device.clock().now_ms() / 1000.0 << " s; shutting down\n";
  return shut_down(device, code, call.err);
}

}  // namespace

// The usage text spells out the default port by hand, while serve takes it from kDefaultWebPort,
// so the two must be changed together.
void add_serve_subcommand(std::vector<Subcommand>& table) {
  table.push_back(
      {"serve",
       "  serve [--port N] [--bind ADDR] [--for DURATION]\n"
       "                                       boot and run in real time, with the screen in a\n"
       "                                       browser at http://127.0.0.1:N/ (default 8240)\n",
       serve});
}

}  // namespace handset
