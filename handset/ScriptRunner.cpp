/*
 * Runs scenario commands against a device, from a whole script, a single text line or ready-made
 * tokens. Each way finds the command in the one shared table from script_commands and calls its
 * handler with a ScriptContext, which carries the device, the log and whether this script has
 * booted. Handlers report failure as a non-empty string, and run_script stops at the first one.
 * The context methods let virtual time pass and turn a stopped device into such a string.
 */
#include "ScriptRunner.h"

#include "shell/Boot.h"

namespace handset {

std::string ScriptContext::run_for(std::uint64_t ms) {
  auto result = device_.run_for(ms);
  if (result.ok()) return {};
  return std::string("the device stopped: ") + ppc::kernel::to_string(result.status) + "\n" +
         result.report;
}

// Spawns a process around `body` and runs the device until that process has ended. The exit code
// is 0 whatever `body` did, so a body with a result to report must store it in something it
// captured.
std::string ScriptContext::run_program(const std::u16string& path, std::function<void()> body) {
  DWORD pid = device_.spawn(path, u"", [body = std::move(body)] {
    body();
    return DWORD{0};
  });
  auto result = device_.run_until(
      [&] {
        auto info = device_.process_info(pid);
        return info && info->ended;
      },
      60'000);
  if (result.ok()) return {};
  return std::string("the device stopped: ") + ppc::kernel::to_string(result.status) + "\n" +
         result.report;
}

// The table is built on first use and never changed afterwards, so the pointers that find returns
// stay valid for the rest of the run.
const CommandTable& script_commands() {
  static const CommandTable table = [] {
    CommandTable t;
    add_core_commands(t);
    add_registry_commands(t);
    add_file_commands(t);
    add_process_commands(t);
    add_sound_commands(t);
    add_message_commands(t);
    add_screen_commands(t);
    add_app_commands(t);
    add_device_state_commands(t);
    add_ui_commands(t);
    add_pim_commands(t);
    add_call_commands(t);
    add_network_commands(t);
    add_menu_commands(t);
    add_shell_commands(t);
    add_task_commands(t);
    return t;
  }();
  return table;
}

void add_core_commands(CommandTable& table) {
  table.add({"boot", "boot", [](ScriptContext& context, const ScriptLine& line) -> std::string {
               if (line.tokens.size() != 1) return "boot takes no arguments";
               if (context.booted()) return "the device is already booted";
               std::string error;
               if (!ppc::shell::boot_device(context.device(), error)) return error;
               // The flag is set only after a successful boot, and before time runs, so the device
               // counts as booted even if that first run reports a stop.
               context.set_booted();
               return context.run_for(0);
             }});
  table.add(
      {"wait", "wait DURATION", [](ScriptContext& context, const ScriptLine& line) -> std::string {
         if (line.tokens.size() != 2) return "usage: wait DURATION";
         auto ms = parse_duration(line.tokens[1]);
         if (!ms)
           return "not a duration: \"" + quote_short(line.tokens[1]) +
                  "\" (write 500ms, 8s, 2m, 1h)";
         // The limit itself is allowed: 168h passes and 169h is refused.
         if (*ms > kMaxWaitMs)
           return "wait " + quote_short(line.tokens[1]) +
                  " is longer than the longest wait, 168h (a week)";
         return context.run_for(*ms);
       }});
}

std::string run_command(ScriptContext& context, std::vector<std::string> tokens) {
  ScriptLine line;
  line.number = 1;
  // The joined text is for display only. The tokens are not parsed again, so one that holds blanks
  // or a # stays whole. The loop must come before the move, which empties `tokens`.
  for (const auto& token : tokens) line.text += (line.text.empty() ? "" : " ") + token;
  line.tokens = std::move(tokens);
  std::size_t used = 0;
  const CommandSpec* command = script_commands().find(line, used);
  if (!command) return "unknown command \"" + (line.tokens.empty() ? "" : line.tokens[0]) + "\"";
  return command->handler(context, line);
}

std::string run_command_line(ScriptContext& context, const std::string& text) {
  if (text.find('\n') != std::string::npos) return "one command at a time, please";
  std::vector<ScriptLine> lines;
  std::string error;
  if (!parse_script(text, lines, error)) return error.substr(error.find(':') + 2);
  if (lines.empty()) return "the command is empty";
  std::size_t used = 0;
  const CommandSpec* command = script_commands().find(lines[0], used);
  if (!command) return "unknown command \"" + lines[0].tokens[0] + "\"";
  // Refused by name here because this entry point serves a device that already runs, whose context
  // may not have its booted flag set.
  if (command->name == "boot") return "the device is running already";
  return command->handler(context, lines[0]);
}

int run_script(ppc::kernel::Device& device, const std::string& text,
               const std::filesystem::path& script_dir, std::ostream& log, std::ostream& errors) {
  std::vector<ScriptLine> lines;
  std::string error;
  if (!parse_script(text, lines, error)) {
    errors << error << "\n";
    return 1;
  }
  const CommandTable& table = script_commands();
  // Every line is checked before anything runs, so that a typo late in a script does not cost a
  // long run.
  for (const auto& line : lines) {
    std::size_t used = 0;
    // This pass checks only that each command exists. Wrong arguments show up when the handler
    // runs, after the earlier lines have taken effect.
    if (!table.find(line, used)) {
      errors << "line " << line.number << ": unknown command \"" << quote_short(line.tokens[0])
             << "\"\n";
      return 1;
    }
  }
  // One context serves all lines, so a `boot` on one line is seen by those after it.
  ScriptContext context(device, script_dir, log);
  for (const auto& line : lines) {
    std::size_t used = 0;
    const CommandSpec* command = table.find(line, used);
    std::string failure = command->handler(context, line);
    if (!failure.empty()) {
      // The failure text gets a much larger limit than the line, because it may hold a device's
      // multi-line report.
      errors << "line " << line.number << ": " << quote_short(line.text) << "\n  "
             << quote_short(failure, 2000) << "\n";
      return 1;
    }
  }
  return 0;
}

}  // namespace handset
