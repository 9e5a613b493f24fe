// Scenario commands for the shell's furniture around a dialog: the title-bar OK, the menu bar's
// buttons and tap-and-hold (the open pop-up menu's commands are with the UI tree's). Each calls
// its lever (shell/InputLevers.h) and lets the device settle.
#include <charconv>
#include <string>

#include "ScriptRunner.h"
#include "controls/UiTreeLevers.h"
#include "kernel/Text.h"
#include "shell/InputLevers.h"

namespace handset {

namespace {

using ppc::kernel::to_utf16;

constexpr char kDeviceOff[] = "the device is off: this needs a booted device (write boot first)";

// Either sign is enough: the context's own flag, or a boot event in the device's trace even when
// the context does not report a boot.
bool device_on(ScriptContext& context) {
  return context.booted() || !context.device().trace().events_of("boot").empty();
}

// Turns the lever's success flag and error text into the handlers' convention, empty for success,
// so that its result can be returned directly.
std::string settled(ScriptContext& context) {
  std::string error;
  return ppc::controls::settle(context.device(), error) ? "" : error;
}

// The whole text must be a decimal integer: "12px" and empty text are refused, while "-3" passes
// as -3, since no screen bounds are tested here.
std::optional<int> coordinate(const std::string& text) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::string press_ok(ScriptContext& context, const ScriptLine& line) {
  if (line.tokens.size() != 1) return "usage: ok";
  if (!device_on(context)) return kDeviceOff;
  // Settling first lets pending work finish before the button is pressed; settling again at the
  // end lets the reaction finish before the next script line runs.
  if (auto error = settled(context); !error.empty()) return error;
  std::string error;
  if (!ppc::shell::press_ok_button(context.device(), &error)) return error;
  return settled(context);
}

std::string hold(ScriptContext& context, const ScriptLine& line) {
  if (line.tokens.size() != 3 && line.tokens.size() != 4) return "usage: hold X Y [DURATION]";
  if (!device_on(context)) return kDeviceOff;
  const auto x = coordinate(line.tokens[1]);
  const auto y = coordinate(line.tokens[2]);
  if (!x || !y) return "usage: hold X Y [DURATION] (X and Y are screen pixels)";
  // Stays 0 when no DURATION is given, and that 0 is what the lever receives.
  std::uint64_t ms = 0;
  if (line.tokens.size() == 4) {
    const auto duration = parse_duration(line.tokens[3]);
    if (!duration) return "\"" + line.tokens[3] + "\" is no duration (500ms, 2s, ...)";
    ms = *duration;
  }
  // All arguments are parsed by now, so a malformed line is refused before the device is made to
  // run.
  if (auto error = settled(context); !error.empty()) return error;
  // This lever returns its failure as text, empty for success, unlike the others here, which
  // return a flag and fill in error.
  if (auto report = ppc::shell::hold_stylus(context.device(), *x, *y, ms); !report.empty())
    return report;
  return settled(context);
}

std::string tap_menu(ScriptContext& context, const ScriptLine& line) {
  if (line.tokens.size() != 3) return "usage: tap menu TEXT";
  if (!device_on(context)) return kDeviceOff;
  // Same order as press_ok: a menu bar that is still changing settles before its button is looked
  // up by text.
  if (auto error = settled(context); !error.empty()) return error;
  std::string error;
  if (!ppc::shell::tap_menu_bar_button(context.device(), to_utf16(line.tokens[2]), &error))
    return error;
  return settled(context);
}

}  // namespace

void add_menu_commands(CommandTable& table) {
  table.add({"ok", "ok", press_ok});
  table.add({"hold", "hold X Y [DURATION]", hold});
  table.add({"tap menu", "tap menu TEXT", tap_menu});
}

}  // namespace handset
