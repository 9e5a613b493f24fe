// Scenario commands on calls, the phone program, the messenger and the vibrator.
#include "ScriptRunner.h"
#include "apps/MessengerLevers.h"
#include "apps/PhoneLevers.h"
#include "hw/HardwareLevers.h"
#include "kernel/Text.h"
#include "telephony/TelephonyLevers.h"

namespace handset {

namespace {

// Like the other handlers here, returns an empty string for success and otherwise the message to
// report.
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
  // The error text counts only when the lever reports failure; whatever it holds after a success
  // is dropped.
  return done ? "" : error;
}

// Other words are turned away first, so the comparison below can take "not signed-in" to mean
// signed-out.
std::string expect_messenger(ScriptContext& context, const ScriptLine& line) {
  if (line.tokens.size() != 3 || (line.tokens[2] != "signed-in" && line.tokens[2] != "signed-out"))
    return "usage: expect messenger signed-in|signed-out";
  const bool in = ppc::apps::messenger_signed_in(context.device());
  // Compares two truth values: signed out with "signed-out" wanted is false == false, which
  // passes.
  if (in == (line.tokens[2] == "signed-in")) return {};
  return std::string("expected the messenger ") + line.tokens[2] + ", found it " +
         (in ? "signed in" : "signed out");
}

std::string expect_vibrate(ScriptContext& context, const ScriptLine& line) {
  if (line.tokens.size() != 3 || (line.tokens[2] != "on" && line.tokens[2] != "off"))
    return "usage: expect vibrate on|off";
  const bool on = ppc::hw::vibrator_on(context.device());
  // Works only because the word is already known to be "on" or "off"; a third word would count as
  // "off".
  if (on == (line.tokens[2] == "on")) return {};
  return std::string("expected the vibrator ") + line.tokens[2] + ", found it " +
         (on ? "on" : "off");
}

// Looks at the last pulse's length, not at whether the vibrator is running now.
std::string expect_vibrated(ScriptContext& context, const ScriptLine& line) {
  if (line.tokens.size() != 3) return "usage: expect vibrated DURATION";
  const auto wanted = parse_duration(line.tokens[2]);
  if (!wanted) return "\"" + line.tokens[2] + "\" is no duration (1500ms, 2s)";
  const auto last = ppc::hw::last_vibration_ms(context.device());
  // The match is exact, without tolerance: "2s" accepts 2000 ms but not 1999. With no pulse
  // recorded the line fails, even for a wanted length of zero.
  if (last && *last == *wanted) return {};
  return "expected a last pulse of " + std::to_string(*wanted) + " ms, found " +
         (last ? std::to_string(*last) + " ms" : std::string("no pulse"));
}

// Checks the words and their count before any lever is called, so a malformed line leaves the
// calls as they were. The levers' own result is passed back unchanged as the command's result.
std::string call(ScriptContext& context, const ScriptLine& line) {
  using namespace ppc::telephony;
  const char* usage =
      "usage: call incoming NUMBER | call outgoing NUMBER | call answer | call reject | "
      "call end [far|user]";
  // Must come before tokens[1] is read, since a bare "call" has only one token.
  if (line.tokens.size() < 2) return usage;
  const std::string& step = line.tokens[1];
  auto& device = context.device();
  if (step == "incoming" || step == "outgoing") {
    if (line.tokens.size() != 3) return usage;
    // The number is only converted to UTF-16; its characters are not checked here.
    const auto number = ppc::kernel::to_utf16(line.tokens[2]);
    return step == "incoming" ? call_incoming(device, number) : call_outgoing(device, number);
  }
  if (step == "end") {
    if (line.tokens.size() > 3) return usage;
    // "call end" alone means the far end hangs up; "call end user" ends the call from the
    // handset's side.
    const std::string side = line.tokens.size() == 3 ? line.tokens[2] : "far";
    if (side != "far" && side != "user") return usage;
    return call_end(device, side == "far" ? CallSide::FarEnd : CallSide::Handset);
  }
  // The remaining steps take no argument, so "call answer 5" gets the usage text. This has to
  // follow the branches above, which accept a third token.
  if (line.tokens.size() != 2) return usage;
  if (step == "answer") return call_answer(device);
  if (step == "reject") return call_reject(device);
  return usage;
}

// The state is compared first and the number only if the line gives one, so "expect call active"
// accepts an active call with any number.
std::string expect_call(ScriptContext& context, const ScriptLine& line) {
  using namespace ppc::telephony;
  const char* usage = "usage: expect call idle|ringing|dialing|active [NUMBER]";
  if (line.tokens.size() < 3 || line.tokens.size() > 4) return usage;
  const auto wanted = call_state_from_word(line.tokens[2]);
  if (!wanted) return usage;
  const auto found = current_call(context.device());
  // No current call counts as idle with an empty number, so "expect call idle" passes when nothing
  // is there.
  const CallState state = found ? found->state : CallState::Idle;
  const std::string number = found ? ppc::kernel::to_utf8(found->number) : "";
  if (state != *wanted)
    return std::string("expected the call ") + call_state_word(*wanted) + ", found it " +
           call_state_word(state) + (number.empty() ? "" : " (" + number + ")");
  // Numbers are compared as text, character by character: "+1555" and "1555" differ. An idle line
  // with a number wanted fails with "no number".
  if (line.tokens.size() == 4 && number != line.tokens[3])
    return "expected the call with " + line.tokens[3] + ", found it with " +
           (number.empty() ? std::string("no number") : number);
  return {};
}

// "restart" is the only word accepted, and it is checked before the device is touched.
std::string phone(ScriptContext& context, const ScriptLine& line) {
  if (line.tokens.size() != 2 || line.tokens[1] != "restart") return "usage: phone restart";
  std::string error;
  return ppc::apps::restart_phone(context.device(), error) ? "" : error;
}

}  // namespace

// Each entry holds a name, its usage text and its handler. The words of the name stay in the
// line's tokens, so the handlers of two-word commands such as "expect call" find their first
// argument at tokens[2], those of one-word commands at tokens[1]. A changed name has to keep that
// count or its handler must change too.
void add_call_commands(CommandTable& table) {
  table.add(
      {"call", "call incoming|outgoing NUMBER | call answer|reject | call end [far|user]", call});
  table.add({"expect call", "expect call idle|ringing|dialing|active [NUMBER]", expect_call});
  table.add({"phone", "phone restart", phone});
  table.add({"messenger", "messenger start|signin|signout", messenger});
  table.add({"expect messenger", "expect messenger signed-in|signed-out", expect_messenger});
  table.add({"expect vibrate", "expect vibrate on|off", expect_vibrate});
  table.add({"expect vibrated", "expect vibrated DURATION", expect_vibrated});
}

}  // namespace handset
