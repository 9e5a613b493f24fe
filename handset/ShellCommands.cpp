// Scenario commands on the shell and the device as a whole: turning the display, soft resets,
// reloading the Today screen's items, counting windows of a class, and checking the trace from a
// mark on. Each calls the lever of its layer.
#include <charconv>

#include "ScriptRunner.h"
#include "hw/HardwareLevers.h"
#include "kernel/Text.h"
#include "kernel/TraceLevers.h"
#include "shell/TodayLevers.h"
#include "user/WindowLevers.h"

namespace handset {

namespace {

constexpr char kDeviceOff[] = "the device is off: this needs a booted device (write boot first)";

bool device_on(ScriptContext& context) {
  return context.booted() || !context.device().trace().events_of("boot").empty();
}

std::optional<int> parse_count(const std::string& text) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value < 0) return std::nullopt;
  return value;
}

std::optional<int> parse_angle(const std::string& text) {
  if (text == "0") return 0;
  if (text == "90") return 90;
  if (text == "270") return 270;
  return std::nullopt;
}

std::string settle(ScriptContext& context) {
  auto result = context.device().run_until_idle();
  if (result.ok()) return {};
  return std::string("the device stopped: ") + ppc::kernel::to_string(result.status) + "\n" +
         result.report;
}

std::string rotate(ScriptContext& context, const ScriptLine& line) {
  if (line.tokens.size() != 2) return "usage: rotate 0|90|270";
  auto angle = parse_angle(line.tokens[1]);
  if (!angle) return "not an orientation: \"" + line.tokens[1] + "\" (write 0, 90 or 270)";
  if (!device_on(context)) return kDeviceOff;
  std::string error;
  if (!ppc::hw::set_display_orientation(context.device(), *angle, error)) return error;
  return settle(context);
}

std::string expect_orientation(ScriptContext& context, const ScriptLine& line) {
  if (line.tokens.size() != 3) return "usage: expect orientation 0|90|270";
  auto angle = parse_angle(line.tokens[2]);
  if (!angle) return "not an orientation: \"" + line.tokens[2] + "\" (write 0, 90 or 270)";
  if (auto error = settle(context); !error.empty()) return error;
  const int now = ppc::hw::display_orientation(context.device());
  if (now == *angle) return {};
  return "expected the display at " + line.tokens[2] + " degrees, found " + std::to_string(now);
}

std::string expect_reboots(ScriptContext& context, const ScriptLine& line) {
  if (line.tokens.size() != 3) return "usage: expect reboots N";
  auto count = parse_count(line.tokens[2]);
  if (!count) return "not a count: \"" + line.tokens[2] + "\"";
  if (auto error = settle(context); !error.empty()) return error;
  const int now = ppc::hw::reboot_count(context.device());
  if (now == *count) return {};
  return "expected " + line.tokens[2] + " soft resets, found " + std::to_string(now);
}

std::string today_reload(ScriptContext& context, const ScriptLine& line) {
  if (line.tokens.size() != 2) return "usage: today reload";
  if (!device_on(context)) return kDeviceOff;
  if (!ppc::shell::reload_today(context.device()))
    return "there is no Today screen to reload (or the device stopped)";
  return {};
}

std::string expect_windows(ScriptContext& context, const ScriptLine& line) {
  if (line.tokens.size() != 4) return "usage: expect windows CLASS N";
  auto count = parse_count(line.tokens[3]);
  if (!count) return "not a count: \"" + line.tokens[3] + "\"";
  if (auto error = settle(context); !error.empty()) return error;
  const auto found =
      ppc::user::windows_of_class(context.device(), ppc::kernel::to_utf16(line.tokens[2]));
  if (static_cast<int>(found.size()) == *count) return {};
  return "expected " + line.tokens[3] + " windows of class " + line.tokens[2] + ", found " +
         std::to_string(found.size());
}

std::string trace_mark(ScriptContext& context, const ScriptLine& line) {
  if (line.tokens.size() != 2) return "usage: trace mark";
  ppc::kernel::mark_trace(context.device());
  return {};
}

// "KIND FIELD=VALUE ...": false with `error` for a field without '='.
bool read_event_pattern(const ScriptLine& line, std::size_t first, std::string& kind,
                        ppc::kernel::FieldValues& fields, std::string& error) {
  kind = line.tokens[first];
  for (std::size_t i = first + 1; i < line.tokens.size(); ++i) {
    const std::string& token = line.tokens[i];
    const auto equals = token.find('=');
    if (equals == std::string::npos || equals == 0) {
      error = "not FIELD=VALUE: \"" + token + "\"";
      return false;
    }
    fields.emplace_back(token.substr(0, equals), token.substr(equals + 1));
  }
  return true;
}

std::string describe_events(const std::vector<ppc::kernel::TraceEvent>& events,
                            const std::string& kind) {
  std::string out;
  int shown = 0;
  for (const auto& e : events) {
    if (e.kind != kind) continue;
    if (shown++ == 8) {
      out += "\n  ...";
      break;
    }
    out += "\n  " + e.to_json();
  }
  return out.empty() ? " none of that kind" : out;
}

CommandHandler expect_trace(bool wanted) {
  return [wanted](ScriptContext& context, const ScriptLine& line) -> std::string {
    const char* usage = wanted ? "usage: expect trace KIND [FIELD=VALUE...]"
                               : "usage: expect no-trace KIND [FIELD=VALUE...]";
    if (line.tokens.size() < 3) return usage;
    std::string kind, error;
    ppc::kernel::FieldValues fields;
    if (!read_event_pattern(line, 2, kind, fields, error)) return error;
    if (auto stopped = settle(context); !stopped.empty()) return stopped;
    const auto found = ppc::kernel::find_events(context.device(), kind, fields);
    if (wanted && found.empty())
      return "expected a trace event " + kind + " with those fields since the mark, found:" +
             describe_events(ppc::kernel::events_since_mark(context.device()), kind);
    if (!wanted && !found.empty())
      return "expected no trace event " + kind +
             " with those fields since the mark, found:" + describe_events(found, kind);
    return {};
  };
}

}  // namespace

void add_shell_commands(CommandTable& table) {
  table.add({"rotate", "rotate 0|90|270", rotate});
  table.add({"expect orientation", "expect orientation 0|90|270", expect_orientation});
  table.add({"expect reboots", "expect reboots N", expect_reboots});
  table.add({"today reload", "today reload", today_reload});
  table.add({"expect windows", "expect windows CLASS N", expect_windows});
  table.add({"trace mark", "trace mark", trace_mark});
  table.add({"expect trace", "expect trace KIND [FIELD=VALUE...]", expect_trace(true)});
  table.add({"expect no-trace", "expect no-trace KIND [FIELD=VALUE...]", expect_trace(false)});
}

}  // namespace handset
