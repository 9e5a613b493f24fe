// Scenario commands on the handset's personal information: the owner, the clock, text messages
// and the Inbox, the contacts, what was beamed, and a file's exact lines (the card the suite
// writes is CR LF text).
#include <cstdio>

#include "ScriptRunner.h"
#include "fs/FileSystemLevers.h"
#include "kernel/ClockLevers.h"
#include "kernel/Text.h"
#include "pim/PimLevers.h"

namespace handset {

namespace {

using ppc::kernel::to_utf16;
using ppc::kernel::to_utf8;

// The first two tokens are the command's own words, so four tokens mean one field name and one
// text. The field name goes on unchecked, and whatever error the lever fills in becomes the
// failure.
std::string set_owner(ScriptContext& context, const ScriptLine& line) {
  if (line.tokens.size() != 4)
    return "usage: set owner name|company|address|telephone|email|notes TEXT";
  std::string error;
  // A script writes a line break in the address as \r\n, as a user types it on two lines.
  std::string text = line.tokens[3];
  // Each round swaps four typed characters for a real CR LF: A\r\nB shrinks from six characters to
  // four. The search can restart from the front without looping forever, because the inserted pair
  // holds no backslash. A lone \n stays as typed.
  for (std::size_t at; (at = text.find("\\r\\n")) != std::string::npos;)
    text.replace(at, 4, "\r\n");
  if (!ppc::pim::set_owner(context.device(), line.tokens[2], to_utf16(text), error)) return error;
  return {};
}

std::string set_clock(ScriptContext& context, const ScriptLine& line) {
  if (line.tokens.size() != 3) return "usage: set clock YYYY-MM-DDTHH:MM:SSZ";
  SYSTEMTIME utc{};
  int year, month, day, hour, minute, second;
  char zone = 0, end = 0;
  // Exactly seven conversions means six numbers and the zone letter with nothing after them. The
  // eighth conversion exists only to catch trailing text: a time ending in "Zx" yields 8, and one
  // without its Z yields 6.
  if (std::sscanf(line.tokens[2].c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%c%c", &year, &month, &day, &hour,
                  &minute, &second, &zone, &end) != 7 ||
      zone != 'Z')
    return "\"" + line.tokens[2] + "\" is no UTC time (write it as 2026-12-22T09:30:00Z)";
  // Ranges are not checked here: month 13 passes the scan, and set_utc_time turns it down below.
  // The day of the week and the milliseconds keep the zero they got at initialisation.
  utc.wYear = static_cast<WORD>(year);
  utc.wMonth = static_cast<WORD>(month);
  utc.wDay = static_cast<WORD>(day);
  utc.wHour = static_cast<WORD>(hour);
  utc.wMinute = static_cast<WORD>(minute);
  utc.wSecond = static_cast<WORD>(second);
  if (!ppc::kernel::set_utc_time(context.device(), utc))
    return "\"" + line.tokens[2] + "\" is no calendar time";
  return {};
}

std::string sms_receive(ScriptContext& context, const ScriptLine& line) {
  if (line.tokens.size() != 4) return "usage: sms receive FROM TEXT";
  std::string error;
  if (!ppc::pim::receive_sms(context.device(), to_utf16(line.tokens[2]), to_utf16(line.tokens[3]),
                             error))
    return error;
  // Before the boot, handing over the message is the whole command. On a booted device it also
  // runs a zero-length step, and a failure from that step becomes this command's failure.
  return context.booted() ? context.run_for(0) : "";
}

std::string inbox_open(ScriptContext& context, const ScriptLine& line) {
  if (line.tokens.size() != 3) return "usage: inbox open N";
  int index = -1;
  // Only the lower bound is checked here; open_inbox_message judges whether the Inbox holds that
  // many messages and explains a refusal through error.
  if (std::sscanf(line.tokens[2].c_str(), "%d", &index) != 1 || index < 0)
    return "\"" + line.tokens[2] + "\" is no message number (0 is the newest)";
  std::string error;
  if (!ppc::pim::open_inbox_message(context.device(), index, error)) return error;
  return {};
}

// One match is enough, whatever else was beamed. Paths are compared without regard to case, and
// the list built on the way is used only when no file matched.
std::string expect_beamed(ScriptContext& context, const ScriptLine& line) {
  if (line.tokens.size() != 3) return "usage: expect beamed PATH";
  const auto sent = ppc::pim::beamed_files(context.device());
  std::string found;
  for (const auto& file : sent) {
    if (ppc::kernel::equal_folded(file, to_utf16(line.tokens[2]))) return {};
    found += (found.empty() ? "" : ", ") + ("\"" + to_utf8(file) + "\"");
  }
  return "expected \"" + line.tokens[2] + "\" beamed; " +
         (found.empty() ? "nothing was beamed" : "beamed: " + found);
}

// Shows a text with its line breaks visible, for a failure message.
std::string visible(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\r')
      out += "\\r";
    else if (c == '\n')
      out += "\\n";
    else
      out += c;
  }
  // The limit counts the escaped text, so one CR LF uses up four of the 400 characters.
  return out.size() > 400 ? out.substr(0, 400) + "..." : out;
}

// The comparison is exact, including the end of the file. With no LINE at all the file must be
// empty.
std::string expect_file_lines(ScriptContext& context, const ScriptLine& line) {
  if (line.tokens.size() < 3) return "usage: expect file-lines PATH LINE...";
  std::string wanted;
  // CR LF goes between lines, not after the last: the lines a and b make "a\r\nb". A file that
  // ends in a line break therefore needs an empty last token, as a and "" make "a\r\n".
  for (std::size_t i = 3; i < line.tokens.size(); ++i)
    wanted += (i > 3 ? "\r\n" : "") + line.tokens[i];
  std::string text;
  const DWORD code = ppc::fs::read_file(context.device(), to_utf16(line.tokens[2]), text);
  // A read that fails for another reason also ends here, so the number in the message is what
  // tells the causes apart.
  if (code != ERROR_SUCCESS)
    return "expected the file " + line.tokens[2] + ", found none (error " + std::to_string(code) +
           ")";
  if (text == wanted) return {};
  return "expected the file to hold exactly\n  " + visible(wanted) + "\nfound\n  " + visible(text);
}

std::string contact_text(const ppc::pim::ContactInfo& contact) {
  std::string out;
  for (const auto& [name, value] : contact.properties)
    out += (out.empty() ? "" : " ") + name + "=" + to_utf8(value);
  return out.empty() ? "(no properties)" : out;
}

// Each contact starts on a new line, while " none" stays on the current one, because callers put
// this text straight after a colon.
std::string all_contacts(ScriptContext& context) {
  std::string out;
  for (const auto& contact : ppc::pim::contacts(context.device()))
    out += "\n  " + contact_text(contact);
  return out.empty() ? " none" : out;
}

// A contact passes only if it has the wanted properties and no others: first=Ann does not match a
// contact that also has a last name. On failure the whole list is shown.
std::string expect_contact(ScriptContext& context, const ScriptLine& line) {
  if (line.tokens.size() < 3) return "usage: expect contact PROPERTY=VALUE...";
  std::vector<std::pair<std::string, std::u16string>> wanted;
  for (std::size_t i = 2; i < line.tokens.size(); ++i) {
    // The split is at the first equals sign, so a value may contain more of them: fileas=a=b gives
    // the value a=b. Without a sign, name takes the whole token, and the test below rejects it.
    const auto eq = line.tokens[i].find('=');
    const std::string name = line.tokens[i].substr(0, eq);
    if (eq == std::string::npos ||
        (name != "first" && name != "last" && name != "fileas" && name != "mobile"))
      return "\"" + line.tokens[i] + "\" is no PROPERTY=VALUE (first, last, fileas, mobile)";
    wanted.emplace_back(name, to_utf16(line.tokens[i].substr(eq + 1)));
  }
  for (const auto& contact : ppc::pim::contacts(context.device())) {
    // Equal sizes rule out extra properties, so the loops below need only look for each wanted
    // one. Their order does not matter.
    if (contact.properties.size() != wanted.size()) continue;
    bool all = true;
    for (const auto& property : wanted) {
      bool found = false;
      // The pair comparison covers name and value and is case-sensitive, unlike the path check for
      // beamed files.
      for (const auto& have : contact.properties) found = found || have == property;
      all = all && found;
    }
    if (all) return {};
  }
  return "expected a contact with exactly those properties; the contacts are:" +
         all_contacts(context);
}

std::string expect_contacts(ScriptContext& context, const ScriptLine& line) {
  if (line.tokens.size() != 3) return "usage: expect contacts N";
  const std::size_t count = ppc::pim::contacts(context.device()).size();
  // The count is compared as text, so 3 matches "3" but not "03", and a word that is no number
  // simply fails with the list of contacts.
  if (std::to_string(count) == line.tokens[2]) return {};
  return "expected " + line.tokens[2] + " contacts, found " + std::to_string(count) + ":" +
         all_contacts(context);
}

}  // namespace

// The names registered here are two words long, which is why the handlers read their arguments
// from token 2 on. The usage text stands both here and in the handler, so a change of syntax must
// touch both.
void add_pim_commands(CommandTable& table) {
  table.add({"set owner", "set owner name|company|address|telephone|email|notes TEXT", set_owner});
  table.add({"set clock", "set clock YYYY-MM-DDTHH:MM:SSZ", set_clock});
  table.add({"sms receive", "sms receive FROM TEXT", sms_receive});
  table.add({"inbox open", "inbox open N", inbox_open});
  table.add({"expect beamed", "expect beamed PATH", expect_beamed});
  table.add({"expect file-lines", "expect file-lines PATH LINE...", expect_file_lines});
  table.add({"expect contact", "expect contact PROPERTY=VALUE...", expect_contact});
  table.add({"expect contacts", "expect contacts N", expect_contacts});
}

}  // namespace handset
