// Runs a scenario script against a device: the device starts off (commands before `boot`
// prepare its image), each command runs in virtual time, and the first failing line ends the
// run with its number and what was expected and found.
#pragma once

#include <filesystem>
#include <functional>
#include <ostream>
#include <string>

#include "Script.h"
#include "kernel/Device.h"

namespace handset {

class ScriptContext {
 public:
  ScriptContext(ppc::kernel::Device& device, std::filesystem::path script_dir, std::ostream& log)
      : device_(device), script_dir_(std::move(script_dir)), log_(log) {}

  ppc::kernel::Device& device() { return device_; }
  const std::filesystem::path& script_dir() const { return script_dir_; }
  std::ostream& log() { return log_; }
  bool booted() const { return booted_; }
  void set_booted() { booted_ = true; }
  // Lets virtual time pass; returns an error text when the device deadlocked or hung.
  std::string run_for(std::uint64_t ms);
  // Runs `body` as a short-lived program of the device (for what another program would do:
  // post a message, change a setting) and waits for it to end; an error text when it did not.
  std::string run_program(const std::u16string& path, std::function<void()> body);

 private:
  ppc::kernel::Device& device_;
  std::filesystem::path script_dir_;
  std::ostream& log_;
  bool booted_ = false;
};

// The command table with every command the handset knows.
const CommandTable& script_commands();

// Registers the commands of one area (each in its own file).
void add_core_commands(CommandTable& table);
void add_registry_commands(CommandTable& table);
void add_file_commands(CommandTable& table);
void add_process_commands(CommandTable& table);
void add_sound_commands(CommandTable& table);
void add_message_commands(CommandTable& table);
void add_screen_commands(CommandTable& table);
void add_app_commands(CommandTable& table);
void add_device_state_commands(CommandTable& table);
void add_ui_commands(CommandTable& table);
void add_pim_commands(CommandTable& table);
void add_call_commands(CommandTable& table);
void add_network_commands(CommandTable& table);
void add_menu_commands(CommandTable& table);
void add_shell_commands(CommandTable& table);
void add_task_commands(CommandTable& table);

// Runs one command given as its tokens, as a script line holding them would run; an empty string
// when it held, else what was wrong or what was found.
std::string run_command(ScriptContext& context, std::vector<std::string> tokens);

// Runs one command line against a device that is already running (the web console's levers):
// an empty string when it held, else what was wrong or what was found.
std::string run_command_line(ScriptContext& context, const std::string& text);

// Runs the script text. Returns 0 when every line held, 1 otherwise (after writing the failing
// line and why to `errors`).
int run_script(ppc::kernel::Device& device, const std::string& text,
               const std::filesystem::path& script_dir, std::ostream& log, std::ostream& errors);

}  // namespace handset
