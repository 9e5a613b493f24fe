// Scenario commands on the messenger and the vibrator.
#include "ScriptRunner.h"
#include "apps/MessengerLevers.h"
#include "hw/HardwareLevers.h"

namespace handset {

namespace {

std::string messenger(ScriptContext& context, const ScriptLine& line) {
  const char* usage = "usage: messenger start|signin|signout";
  if (line.tokens.size() != 2) return usage;
  std::string error;
  bool done = false;
  if (line.tokens[1] == "start")
    done = ppc::apps::start_messenger(context.device(), error);
  else if (line.tokens[1] == "signin")
    done = ppc::apps::messenger_sign_in(context.device(), error);
  else if (line.tokens[1] == "signout")
    done = ppc::apps::messenger_sign_out(context.device(), error);
  else
    return usage;
  return done ? "" : error;
}

std::string expect_messenger(ScriptContext& context, const ScriptLine& line) {
  if (line.tokens.size() != 3 || (line.tokens[2] != "signed-in" && line.tokens[2] != "signed-out"))
    return "usage: expect messenger signed-in|signed-out";
  const bool in = ppc::apps::messenger_signed_in(context.device());
  if (in == (line.tokens[2] == "signed-in")) return {};
  return std::string("expected the messenger ") + line.tokens[2] + ", found it " +
         (in ? "signed in" : "signed out");
}

std::string expect_vibrate(ScriptContext& context, const ScriptLine& line) {
  if (line.tokens.size() != 3 || (line.tokens[2] != "on" && line.tokens[2] != "off"))
    return "usage: expect vibrate on|off";
  const bool on = ppc::hw::vibrator_on(context.device());
  if (on == (line.tokens[2] == "on")) return {};
  return std::string("expected the vibrator ") + line.tokens[2] + ", found it " +
         (on ? "on" : "off");
}

std::string expect_vibrated(ScriptContext& context, const ScriptLine& line) {
  if (line.tokens.size() != 3) return "usage: expect vibrated DURATION";
  const auto wanted = parse_duration(line.tokens[2]);
  if (!wanted) return "\"" + line.tokens[2] + "\" is no duration (1500ms, 2s)";
  const auto last = ppc::hw::last_vibration_ms(context.device());
  if (last && *last == *wanted) return {};
  return "expected a last pulse of " + std::to_string(*wanted) + " ms, found " +
         (last ? std::to_string(*last) + " ms" : std::string("no pulse"));
}

}  // namespace

void add_call_commands(CommandTable& table) {
  table.add({"messenger", "messenger start|signin|signout", messenger});
  table.add({"expect messenger", "expect messenger signed-in|signed-out", expect_messenger});
  table.add({"expect vibrate", "expect vibrate on|off", expect_vibrate});
  table.add({"expect vibrated", "expect vibrated DURATION", expect_vibrated});
}

}  // namespace handset
