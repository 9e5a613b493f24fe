// The handset program's command line: the global options (--device, --fresh, --trace, --seed),
// then one subcommand from a table, as scenario scripts find their commands in theirs
// (Script.h). Each subcommand lives in its own file and registers itself in subcommands().
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "kernel/Device.h"

namespace handset {

struct ProgramOptions {
  std::filesystem::path device_dir;
  bool fresh = false;
  std::string trace_file;
  std::uint64_t seed = 1;
};

// What a subcommand gets: the global options, its own arguments (its name not included) and
// the program's output streams. It returns the program's exit code: 0 done, 1 failed, 2 a
// mistake in the command line.
struct Invocation {
  const ProgramOptions& options;
  std::vector<std::string> args;
  std::ostream& out;
  std::ostream& err;

  // Writes "handset: MESSAGE" to err; returns 2.
  int usage_error(const std::string& message) const;
};

using SubcommandHandler = std::function<int(Invocation&)>;

struct Subcommand {
  std::string name;
  std::string help;  // its lines of the help text, usage and what it does
  SubcommandHandler run;
};

// Every subcommand, in the order the help text lists them.
const std::vector<Subcommand>& subcommands();
void add_device_subcommands(std::vector<Subcommand>& table);  // boot, screenshot, run
void add_serve_subcommand(std::vector<Subcommand>& table);
void add_registry_subcommand(std::vector<Subcommand>& table);  // reg

// The help text, built from the table.
std::string usage_text();

// Parses the global options and runs the subcommand. Returns the program's exit code.
int run_handset(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// A device opened as the options say (a fresh copy of the default image with --fresh; its
// trace written to --trace), with the stream the trace goes to. Null after writing the reason
// to `err`.
struct OpenedDevice {
  std::unique_ptr<std::ofstream> trace;
  std::unique_ptr<ppc::kernel::Device> device;
};
OpenedDevice open_handset(const ProgramOptions& options, std::ostream& err);

// Shuts the device down; 1 after writing why to `err` when it did not stop cleanly, else
// `code`.
int shut_down(ppc::kernel::Device& device, int code, std::ostream& err);

}  // namespace handset
