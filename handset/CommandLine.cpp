/*
 * Turns the program's arguments into global options plus one subcommand, then runs that
 * subcommand's handler. run_handset reads options up to the first word without a leading dash,
 * looks that word up in the table and hands the remaining words unparsed to the handler in an
 * Invocation. A handler that needs a device can get one from open_handset and finish with
 * shut_down, which replaces the handler's exit code with 1 when the device does not stop cleanly.
 * Mistakes in the options or the command name write to err and return 2, while --help writes to
 * out and returns 0.
 */
#include "CommandLine.h"

#include "DeviceFolder.h"
#include "device/Device.h"

namespace handset {

int Invocation::usage_error(const std::string& message) const {
  err << "handset: " << message << "\n";
  return 2;
}

const std::vector<Subcommand>& subcommands() {
  // Built on the first call and kept for the program's life, so references to its entries stay
  // valid.
  static const std::vector<Subcommand> table = [] {
    std::vector<Subcommand> t;
    add_device_subcommands(t);
    add_serve_subcommand(t);
    add_registry_subcommand(t);
    return t;
  }();
  return table;
}

std::string usage_text() {
  std::string text =
      "usage: handset [--device DIR] [--fresh] [--trace FILE] [--seed N] COMMAND ...\n"
      "\n"
      "commands:\n";
  for (const auto& command : subcommands()) text += command.help;
  text +=
      "\n"
      "options:\n"
      "  --device DIR   the device image folder (default: $XDG_DATA_HOME/kivoplus-handset/device)\n"
      "  --fresh        start from a new copy of the default image\n"
      "  --trace FILE   write what happens on the device as JSON Lines\n"
      "  --seed N       the scheduler's seed (default 1)\n";
  return text;
}

int run_handset(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  ProgramOptions options;
  std::size_t i = 0;
  for (; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--help" || arg == "-h") {
      out << usage_text();
      return 0;
    } else if (arg == "--device" && i + 1 < args.size()) {
      options.device_dir = args[++i];
    } else if (arg == "--fresh") {
      options.fresh = true;
    } else if (arg == "--trace" && i + 1 < args.size()) {
      options.trace_file = args[++i];
    } else if (arg == "--seed" && i + 1 < args.size()) {
      const std::string& text = args[++i];
      std::size_t used = 0;
      // stoull stops at the first character it cannot use and wraps negative numbers, hence the
      // three tests below: "12x" uses 2 of 3 characters, and "-1" would otherwise pass as
      // 18446744073709551615. Empty text needs its own test because used and size are then both 0.
      try {
        options.seed = std::stoull(text, &used);
      } catch (...) {
        used = 0;
      }
      if (text.empty() || used != text.size() || text[0] == '-') {
        err << "handset: not a seed: " << text << "\n";
        return 2;
      }
    } else if (!arg.empty() && arg[0] == '-') {
      // An option that takes a value but stands last, such as a bare --seed, fails its own branch
      // and is reported here too.
      err << usage_text() << "handset: unknown option " << arg << "\n";
      return 2;
    } else {
      break;
    }
  }
  if (i == args.size()) {
    err << usage_text();
    return 2;
  }
  if (options.device_dir.empty()) options.device_dir = default_device_folder();
  const std::string& name = args[i];
  for (const auto& command : subcommands()) {
    if (command.name != name) continue;
    Invocation invocation{
        options, {args.begin() + static_cast<std::ptrdiff_t>(i) + 1, args.end()}, out, err};
    return command.run(invocation);
  }
  err << usage_text() << "handset: unknown command " << name << "\n";
  return 2;
}

OpenedDevice open_handset(const ProgramOptions& options, std::ostream& err) {
  OpenedDevice opened;
  ppc::kernel::DeviceOptions device_options;
  device_options.image = options.device_dir;
  device_options.seed = options.seed;
  device_options.mode = ppc::kernel::DeviceOptions::mode_from_environment();
  device_options.module_dir = module_dir();
  std::string error;
  // The reset has to come before open_device, or the old image would be opened. If it is refused,
  // nothing is opened and the caller gets a null device.
  if (options.fresh && !reset_device_folder(options.device_dir, error)) {
    err << "handset: " << error << "\n";
    return opened;
  }
  ppc::device::OpenNotes notes;
  opened.device = ppc::device::open_device(device_options, error, &notes);
  if (!opened.device) {
    err << "handset: cannot open the device: " << error << "\n";
    return opened;
  }
  if (!notes.read_only.empty()) err << "handset: " << notes.read_only << "\n";
  if (!options.trace_file.empty()) {
    // OpenedDevice declares trace before device, so on destruction the device goes first and its
    // sink pointer does not outlive the stream.
    opened.trace = std::make_unique<std::ofstream>(options.trace_file, std::ios::trunc);
    if (!*opened.trace) {
      err << "handset: cannot write the trace " << options.trace_file << "\n";
      // A null device is the sign of failure. The trace pointer is set at this point, so callers
      // must test device, not trace.
      opened.device.reset();
      return opened;
    }
    // From the start: the opening itself may have recorded something (a read-only image).
    opened.device->trace().set_sink(opened.trace.get(), true);
  }
  return opened;
}

int shut_down(ppc::kernel::Device& device, int code, std::ostream& err) {
  auto down = device.shutdown();
  if (!down.ok()) {
    err << "handset: shutdown: " << down.report << "\n";
    return 1;
  }
  return code;
}

}  // namespace handset
