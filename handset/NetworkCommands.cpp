// Scenario commands for the cellular network and the line devices: the radio and operator, the
// line devices the telephony API offers, forwarding changed from outside, injected faults, and
// expectations on what the network keeps and was asked. Each calls one lever of
// telephony/TelephonyLevers.h.
#include "ScriptRunner.h"
#include "kernel/Text.h"
#include "telephony/TelephonyLevers.h"

namespace handset {

namespace {

using namespace ppc::telephony;

// Nine digits at most means 999999999 at most, which fits a DWORD, so neither stoul nor the cast
// can overflow. Testing for digits first also refuses the signs and leading spaces that stoul
// would accept.
std::optional<DWORD> parse_count(const std::string& text) {
  if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos)
    return std::nullopt;
  return static_cast<DWORD>(std::stoul(text));
}

std::string set_operator_command(ScriptContext& context, const ScriptLine& line) {
  if (line.tokens.size() != 3) return "usage: set operator NAME";
  set_operator(context.device(), ppc::kernel::to_utf16(line.tokens[2]));
  return {};
}

std::string set_radio_command(ScriptContext& context, const ScriptLine& line) {
  const char* usage = "usage: set radio on|off|unavailable|searching|noservice";
  if (line.tokens.size() != 3) return usage;
  // The word is translated before the lever is called, so an unknown state leaves the radio as it
  // was.
  const auto state = radio_from_word(line.tokens[2]);
  if (!state) return std::string("unknown radio state \"") + line.tokens[2] + "\"; " + usage;
  set_radio(context.device(), *state);
  return {};
}

std::string set_lines_command(ScriptContext& context, const ScriptLine& line) {
  std::vector<std::u16string> names;
  // The names start after the two command words. With none given the list is empty, and that is
  // passed on as it is, not treated as a usage mistake.
  for (std::size_t i = 2; i < line.tokens.size(); ++i)
    names.push_back(ppc::kernel::to_utf16(line.tokens[i]));
  set_line_devices(context.device(), std::move(names));
  return {};
}

std::string set_line_command(ScriptContext& context, const ScriptLine& line) {
  const char* usage = "usage: set line fail-negotiate ID | set line fail-open COUNT";
  if (line.tokens.size() != 4) return usage;
  // The number is parsed before the word in front of it is looked at, so a line wrong in both
  // places is reported for its number. Its meaning depends on that word: an ID for fail-negotiate,
  // a count for fail-open.
  const auto number = parse_count(line.tokens[3]);
  if (!number) return "\"" + line.tokens[3] + "\" is not a number; " + usage;
  if (line.tokens[2] == "fail-negotiate") {
    set_line_fail_negotiate(context.device(), *number);
  } else if (line.tokens[2] == "fail-open") {
    set_line_fail_open(context.device(), *number);
  } else {
    return usage;
  }
  return {};
}

// Shared by the handlers that take a condition, so they list the same words. The list is plain
// text and has to be kept in step with what condition_from_word accepts.
std::string condition_error(const std::string& word) {
  return "unknown forwarding condition \"" + word + "\" (all, busy, noanswer, unreachable)";
}

std::string network_forwarding_command(ScriptContext& context, const ScriptLine& line) {
  if (line.tokens.size() != 4) return "usage: network forwarding CONDITION NUMBER|off";
  const auto condition = condition_from_word(line.tokens[2]);
  if (!condition) return condition_error(line.tokens[2]);
  const std::string& number = line.tokens[3];
  // An empty number is what "off" sends to the lever below, so accepting one here would clear the
  // forwarding without the script saying so.
  if (number.empty()) return "a forwarding number is not empty; use off to clear it";
  set_network_forwarding(context.device(), *condition,
                         number == "off" ? u"" : ppc::kernel::to_utf16(number));
  return {};
}

std::string network_fault_command(ScriptContext& context, const ScriptLine& line) {
  const char* usage =
      "usage: network fault reject|reject-later|none | network fault delay DURATION | "
      "network fault status-fails first|second";
  // The number of tokens separates the forms: three for a single fault word, four for delay and
  // status-fails. A "network fault delay" without its duration therefore lands here and gets the
  // usage text.
  if (line.tokens.size() == 3) {
    const std::string& word = line.tokens[2];
    if (word == "reject")
      set_network_fault(context.device(), RequestFault::Reject);
    else if (word == "reject-later")
      set_network_fault(context.device(), RequestFault::RejectLater);
    else if (word == "none")
      clear_network_faults(context.device());
    else
      return usage;
    return {};
  }
  if (line.tokens.size() == 4 && line.tokens[2] == "delay") {
    // A malformed duration gets its own message, and the reply delay already set stays in place.
    const auto ms = parse_duration(line.tokens[3]);
    if (!ms) return "\"" + line.tokens[3] + "\" is not a duration (500ms, 8s, 2m)";
    set_network_reply_delay(context.device(), *ms);
    return {};
  }
  if (line.tokens.size() == 4 && line.tokens[2] == "status-fails") {
    if (line.tokens[3] == "first")
      set_network_status_fault(context.device(), StatusFault::First);
    else if (line.tokens[3] == "second")
      set_network_status_fault(context.device(), StatusFault::Second);
    else
      return usage;
    return {};
  }
  return usage;
}

// The reverse of the rule in network_forwarding_command, where "off" stores an empty number. It
// lets expectations compare and report in the script's own words.
std::string shown(const std::u16string& number) {
  return number.empty() ? "off" : ppc::kernel::to_utf8(number);
}

std::string expect_forwarding(ScriptContext& context, const ScriptLine& line) {
  if (line.tokens.size() != 5) return "usage: expect network forwarding CONDITION NUMBER|off";
  const auto condition = condition_from_word(line.tokens[3]);
  if (!condition) return condition_error(line.tokens[3]);
  const std::string& wanted = line.tokens[4];
  const std::u16string found = network_forwarding(context.device(), *condition);
  // Compared as text after shown, so "off" matches a condition with no number. Numbers must match
  // character for character: "+4912" and "4912" differ.
  if (shown(found) == wanted) return {};
  return "expected " + line.tokens[3] + " forwarding " + wanted + ", the network has " +
         shown(found);
}

std::string expect_requests(ScriptContext& context, const ScriptLine& line) {
  if (line.tokens.size() != 4) return "usage: expect network requests N";
  const auto wanted = parse_count(line.tokens[3]);
  if (!wanted) return "\"" + line.tokens[3] + "\" is not a number";
  const std::size_t found = network_request_count(context.device());
  // The count must be exact, not a minimum: with 2 expected, 3 requests fail. The message repeats
  // the number as typed, so "02" matches 2 but is shown as "02".
  if (found == *wanted) return {};
  return "expected " + line.tokens[3] + " forwarding requests since boot, found " +
         std::to_string(found);
}

std::string expect_last_request(ScriptContext& context, const ScriptLine& line) {
  const char* usage = "usage: expect network last-request cancel|CONDITION=NUMBER...";
  if (line.tokens.size() < 4) return usage;
  std::vector<ForwardEntry> wanted;
  // For cancel the list stays empty, so a cancel is expected as a request without entries.
  if (!(line.tokens.size() == 4 && line.tokens[3] == "cancel")) {
    for (std::size_t i = 3; i < line.tokens.size(); ++i) {
      const std::string& token = line.tokens[i];
      // Splits at the first equals sign: "busy=123" has it at index 4, giving the condition "busy"
      // and the number "123". In "busy=" the sign is the last character, 4 + 1 == 5, so the token
      // is refused for want of a number.
      const auto equals = token.find('=');
      if (equals == std::string::npos || equals + 1 == token.size()) return usage;
      const auto condition = condition_from_word(token.substr(0, equals));
      if (!condition) return condition_error(token.substr(0, equals));
      wanted.push_back({*condition, ppc::kernel::to_utf16(token.substr(equals + 1))});
    }
  }
  const auto found = network_last_request(context.device());
  // No request at all is kept apart from a request without entries; otherwise "cancel" would pass
  // on a network that was never asked anything.
  if (!found) return "expected a last request " + describe_entries(wanted) + ", none was sent";
  // The entries are compared in sequence, so the script must name them in the order of the
  // request, with none left out: "busy=1 noanswer=2" does not match the same two entries reversed.
  if (*found == wanted) return {};
  return "expected the last request " + describe_entries(wanted) + ", it was " +
         describe_entries(*found);
}

}  // namespace

// The handlers count tokens from the start of the line, command words included. Arguments begin at
// token 2 for the two-word names and at token 3 for the "expect network" ones, so renaming a
// command with more or fewer words also means changing its handler's indices.
void add_network_commands(CommandTable& table) {
  table.add({"set operator", "set operator NAME", set_operator_command});
  table.add({"set radio", "set radio on|off|unavailable|searching|noservice", set_radio_command});
  table.add({"set lines", "set lines NAME...", set_lines_command});
  table.add(
      {"set line", "set line fail-negotiate ID | set line fail-open COUNT", set_line_command});
  table.add({"network forwarding", "network forwarding CONDITION NUMBER|off",
             network_forwarding_command});
  table.add({"network fault",
             "network fault reject|reject-later|none | network fault delay DURATION | "
             "network fault status-fails first|second",
             network_fault_command});
  table.add({"expect network forwarding", "expect network forwarding CONDITION NUMBER|off",
             expect_forwarding});
  table.add({"expect network requests", "expect network requests N", expect_requests});
  table.add({"expect network last-request",
             "expect network last-request cancel|CONDITION=NUMBER...", expect_last_request});
}

}  // namespace handset
