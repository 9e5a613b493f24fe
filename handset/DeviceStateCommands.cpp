// The device's state as the hardware and the network change it: `set battery`, `set memory`,
// `set storage`, `data connect|connecting|disconnect` and `expect data`.
#include <charconv>

#include "ScriptRunner.h"
#include "hw/HardwareLevers.h"
#include "kernel/Text.h"
#include "telephony/RemoteAccessLevers.h"

namespace handset {

namespace {

// Accepts the text only when all of it is a number that fits: "0x1F" gives 31, "-5" gives -5,
// while "12a", empty text and an overflowing value give nullopt.
std::optional<long long> parse_integer(const std::string& text) {
  long long value = 0;
  const char* end = text.data() + text.size();
  int base = 10;
  const char* begin = text.data();
  // A bare "0x" is too short for this branch, so it is read as decimal, stops at the x and is
  // refused.
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    base = 16;
    begin += 2;
  }
  auto [ptr, ec] = std::from_chars(begin, end, value, base);
  if (ec != std::errc() || ptr != end || begin == end) return std::nullopt;
  return value;
}

// A byte count: digits, optionally followed by K, M or G (1024, 1048576, 1073741824).
std::optional<std::uint64_t> parse_bytes(std::string text) {
  // Stays 1 when there is no suffix, which also tells the code below that there is no letter to
  // strip.
  std::uint64_t unit = 1;
  if (!text.empty()) {
    const char last = text.back();
    if (last == 'K' || last == 'k') unit = 1024;
    if (last == 'M' || last == 'm') unit = 1024 * 1024;
    if (last == 'G' || last == 'g') unit = 1024ull * 1024 * 1024;
    // A lone "K" becomes empty here and is refused by the next test, so a suffix needs digits
    // before it.
    if (unit != 1) text.pop_back();
  }
  if (text.empty()) return std::nullopt;
  std::uint64_t value = 0;
  auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || ptr != text.data() + text.size()) return std::nullopt;
  // Dividing first finds the overflow without causing it. With G the limit is 17179869183: that
  // many still fits in 64 bits, and 17179869184G is refused.
  if (value > UINT64_MAX / unit) return std::nullopt;
  return value * unit;
}

// Tokens 0 and 1 are the command's own words, so the level is token 2 and the optional words start
// at 3. As in the other handlers here, an empty result means success and any other text is the
// failure. The parsing tests the form of the numbers, not their range; a refusal by the lever
// comes back through error.
std::string set_battery(ScriptContext& context, const ScriptLine& line) {
  const char* usage = "usage: set battery PERCENT|unknown [ac|battery] [flag N]";
  const auto& t = line.tokens;
  if (t.size() < 3) return usage;
  int percent = 0;
  if (t[2] == "unknown") {
    // An unknown level travels as 255, outside the 0 to 100 of real levels, so typing 255 has the
    // same effect as typing unknown.
    percent = 255;
  } else {
    const auto value = parse_integer(t[2]);
    if (!value) return "a battery level is a number 0 to 100 (or unknown), not \"" + t[2] + "\"";
    percent = static_cast<int>(*value);
  }
  bool charger = false;
  // Left empty unless a flag word is given, which keeps "flag 0" distinct from no flag at all.
  std::optional<int> flags;
  // The optional words may come in any order and a later one overrides an earlier one: "ac
  // battery" ends with charger false. A flag without a number after it falls through to the usage
  // text.
  for (std::size_t i = 3; i < t.size(); ++i) {
    if (t[i] == "ac") {
      charger = true;
    } else if (t[i] == "battery") {
      charger = false;
    } else if (t[i] == "flag" && i + 1 < t.size()) {
      // The increment consumes the number, so t[i] in the error text below is already the value
      // and not the word flag.
      const auto value = parse_integer(t[++i]);
      if (!value) return "battery flags are a number 0 to 255, not \"" + t[i] + "\"";
      flags = static_cast<int>(*value);
    } else {
      return usage;
    }
  }
  std::string error;
  if (!ppc::hw::set_battery(context.device(), percent, charger, flags, error)) return error;
  return {};
}

// `set memory|storage total BYTES free BYTES`.
std::string set_figures(ScriptContext& context, const ScriptLine& line, bool storage) {
  // One handler serves both commands; the storage argument, fixed by the table entries, picks the
  // wording and the lever.
  const std::string usage =
      std::string("usage: set ") + (storage ? "storage" : "memory") + " total BYTES free BYTES";
  const auto& t = line.tokens;
  // The shape is fixed: in "set memory total 64M free 20M" the six tokens put the figures at 3 and
  // 5. Both are parsed before the lever is called, so a bad second figure leaves the device
  // unchanged.
  if (t.size() != 6 || t[2] != "total" || t[4] != "free") return usage;
  const auto total = parse_bytes(t[3]);
  const auto free = parse_bytes(t[5]);
  if (!total) return "not a byte count: \"" + t[3] + "\" (digits, optionally K, M or G)";
  if (!free) return "not a byte count: \"" + t[5] + "\" (digits, optionally K, M or G)";
  std::string error;
  const bool ok = storage ? ppc::hw::set_storage(context.device(), *total, *free, error)
                          : ppc::hw::set_program_memory(context.device(), *total, *free, error);
  return ok ? std::string() : error;
}

// Without NAME an empty name goes to data_connected, and the failure text speaks of "a data
// connection" instead of a named one.
std::string expect_data(ScriptContext& context, const ScriptLine& line) {
  const auto& t = line.tokens;
  if (t.size() < 3 || t.size() > 4 || (t[2] != "connected" && t[2] != "disconnected"))
    return "usage: expect data connected|disconnected [NAME]";
  const std::u16string name = t.size() == 4 ? ppc::kernel::to_utf16(t[3]) : u"";
  const bool want = t[2] == "connected";
  if (ppc::telephony::data_connected(context.device(), name) == want) return {};
  // Reached on a mismatch. The list covers every connection the device reports, not just the named
  // one, so a wrong NAME shows up in the message, for example: expected data connection "Work"
  // connected, found "Home" over "Modem" connecting.
  std::string found;
  for (const auto& c : ppc::telephony::data_connections(context.device())) {
    if (!found.empty()) found += ", ";
    found += "\"" + ppc::kernel::to_utf8(c.entry) + "\" over \"" +
             ppc::kernel::to_utf8(c.device_name) + "\" " +
             (c.state == ppc::telephony::ConnectionState::Connected    ? "connected"
              : c.state == ppc::telephony::ConnectionState::Connecting ? "connecting"
                                                                       : "disconnected");
  }
  const std::string what = name.empty() ? "a data connection" : "data connection \"" + t[3] + "\"";
  return "expected " + what + (want ? " connected" : " not connected") + ", found " +
         (found.empty() ? std::string("no connections") : found);
}

}  // namespace

// Each entry gives the command's words, its usage line and its handler. The handlers index tokens
// by position, so a change in the number of words in a name means shifting the indices in its
// handler.
void add_device_state_commands(CommandTable& table) {
  table.add({"set battery", "set battery PERCENT|unknown [ac|battery] [flag N]", set_battery});
  table.add({"set memory", "set memory total BYTES free BYTES",
             [](ScriptContext& c, const ScriptLine& l) { return set_figures(c, l, false); }});
  table.add({"set storage", "set storage total BYTES free BYTES",
             [](ScriptContext& c, const ScriptLine& l) { return set_figures(c, l, true); }});
  table.add({"data connect", "data connect NAME DEVICE [ADDRESS]",
             [](ScriptContext& context, const ScriptLine& line) -> std::string {
               const auto& t = line.tokens;
               // NAME is token 2 and DEVICE token 3; a missing ADDRESS is passed on as an empty
               // string.
               if (t.size() < 4 || t.size() > 5) return "usage: data connect NAME DEVICE [ADDRESS]";
               std::string error;
               if (!ppc::telephony::connect_data(context.device(), ppc::kernel::to_utf16(t[2]),
                                                 ppc::kernel::to_utf16(t[3]),
                                                 t.size() == 5 ? t[4] : "", error))
                 return error;
               return {};
             }});
  table.add({"data connecting", "data connecting NAME DEVICE",
             [](ScriptContext& context, const ScriptLine& line) -> std::string {
               const auto& t = line.tokens;
               if (t.size() != 4) return "usage: data connecting NAME DEVICE";
               std::string error;
               if (!ppc::telephony::start_data_connection(context.device(),
                                                          ppc::kernel::to_utf16(t[2]),
                                                          ppc::kernel::to_utf16(t[3]), error))
                 return error;
               return {};
             }});
  table.add({"data disconnect", "data disconnect [NAME]",
             [](ScriptContext& context, const ScriptLine& line) -> std::string {
               const auto& t = line.tokens;
               if (t.size() > 3) return "usage: data disconnect [NAME]";
               const std::u16string name = t.size() == 3 ? ppc::kernel::to_utf16(t[2]) : u"";
               // A result of 0 is treated as a failure, so a script that disconnects when nothing
               // is up stops being silent about it. An omitted NAME is passed as an empty name.
               if (ppc::telephony::drop_data_connection(context.device(), name) == 0)
                 return name.empty() ? "no data connection is up"
                                     : "no data connection \"" + t[2] + "\" is up";
               return {};
             }});
  table.add({"expect data", "expect data connected|disconnected [NAME]", expect_data});
}

}  // namespace handset
