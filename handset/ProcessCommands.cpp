// Scenario commands that start programs and check what ran.
#include <algorithm>

#include "ScriptRunner.h"
#include "kernel/Text.h"

namespace handset {

namespace {

using ppc::kernel::Device;

// A program named in a script matches a started one as written or as the device resolves it,
// ignoring case ("ctlpnl" matches "\Windows\ctlpnl.exe").
bool program_matches(Device& device, const std::string& expected, const std::u16string& started) {
  // The tests run from the most literal to the loosest, and a failed one falls through to the
  // next. For \Windows\ctlpnl.exe the last two compare against ctlpnl.exe and then ctlpnl.
  const std::u16string wanted = ppc::kernel::to_utf16(expected);
  if (ppc::kernel::equal_folded(wanted, started)) return true;
  // A name that resolves to a different path is not yet a mismatch; the file name tests below
  // still get their turn.
  if (auto entry = device.programs().resolve(wanted))
    if (ppc::kernel::equal_folded(entry->device_path, started)) return true;
  auto slash = started.rfind(u'\\');
  std::u16string file = slash == std::u16string::npos ? started : started.substr(slash + 1);
  if (ppc::kernel::equal_folded(wanted, file)) return true;
  // The dot is looked for in the file name only, so a dot in a folder name cannot cut the path. It
  // is the last dot that counts: a.b.exe matches a.b but not a.
  auto dot = file.rfind(u'.');
  return dot != std::u16string::npos && ppc::kernel::equal_folded(wanted, file.substr(0, dot));
}

// The list comes from the trace, so programs that have since ended are in it. A command line is
// shown in quotes, and only if there was one.
std::string started_list(Device& device) {
  std::string out;
  for (const auto& e : device.trace().events_of("process.start")) {
    out += out.empty() ? "" : ", ";
    out += e.field("path");
    if (!e.field("cmdline").empty()) out += " \"" + e.field("cmdline") + "\"";
  }
  return out.empty() ? "no program started" : out;
}

}  // namespace

void add_process_commands(CommandTable& table) {
  // This name is a single word, so the program is token 1 here, while the expect commands below
  // find theirs in token 2.
  table.add({"start", "start PROGRAM [CMDLINE]",
             [](ScriptContext& context, const ScriptLine& line) -> std::string {
               if (line.tokens.size() < 2 || line.tokens.size() > 3)
                 return "usage: start PROGRAM [CMDLINE]";
               std::string error;
               const std::u16string cmdline =
                   line.tokens.size() == 3 ? ppc::kernel::to_utf16(line.tokens[2]) : u"";
               if (!context.device().start_program(ppc::kernel::to_utf16(line.tokens[1]), cmdline,
                                                   &error))
                 return error;
               // A successful start is followed by a zero-length run of the device, and the
               // outcome of that run is the result of the command.
               return context.run_for(0);
             }});
  // This looks at the history of starts, not at what is alive now, so a program that already
  // exited still counts.
  table.add({"expect launched", "expect launched PROGRAM [CMDLINE]",
             [](ScriptContext& context, const ScriptLine& line) -> std::string {
               if (line.tokens.size() < 3 || line.tokens.size() > 4)
                 return "usage: expect launched PROGRAM [CMDLINE]";
               for (const auto& e : context.device().trace().events_of("process.start")) {
                 if (!program_matches(context.device(), line.tokens[2],
                                      ppc::kernel::to_utf16(e.field("path"))))
                   continue;
                 // Without a CMDLINE, one start of the program is enough. With one, the text must
                 // be equal, case included, and the loop goes on to later starts of the same
                 // program if it is not.
                 if (line.tokens.size() == 3 || e.field("cmdline") == line.tokens[3]) return "";
               }
               std::string wanted = line.tokens[2];
               if (line.tokens.size() == 4) wanted += " with \"" + line.tokens[3] + "\"";
               return "expected " + wanted +
                      " to have been started; started: " + started_list(context.device());
             }});
  table.add({"expect running", "expect running PROGRAM [COUNT]",
             [](ScriptContext& context, const ScriptLine& line) -> std::string {
               if (line.tokens.size() < 3 || line.tokens.size() > 4)
                 return "usage: expect running PROGRAM [COUNT]";
               // -1 stands for no count given, which asks for at least one running process. A
               // count of 0 is a real expectation: it holds only while none is running.
               int wanted = -1;
               if (line.tokens.size() == 4) {
                 try {
                   wanted = std::stoi(line.tokens[3]);
                 } catch (...) {
                   return "not a count: \"" + line.tokens[3] + "\"";
                 }
               }
               int running = 0;
               for (const auto& p : context.device().processes())
                 if (!p.ended && program_matches(context.device(), line.tokens[2], p.path))
                   ++running;
               // The condition picks one of two tests: with no count, 2 running processes pass;
               // with a count of 1, the same 2 fail.
               if (wanted < 0 ? running > 0 : running == wanted) return "";
               return "expected " +
                      (wanted < 0 ? std::string("at least one") : std::to_string(wanted)) +
                      " running " + line.tokens[2] + ", found " + std::to_string(running);
             }});
  // One matching process with the right code is enough, even if other runs of the program ended
  // differently or are still going. The message lists them all.
  table.add({"expect exited", "expect exited PROGRAM CODE",
             [](ScriptContext& context, const ScriptLine& line) -> std::string {
               if (line.tokens.size() != 4) return "usage: expect exited PROGRAM CODE";
               long long code;
               try {
                 // Base 0 lets the prefix choose the notation: 0x10 is 16, and 010 is octal 8.
                 // Text without a number, or one too big for long long, throws and is reported
                 // below.
                 code = std::stoll(line.tokens[3], nullptr, 0);
               } catch (...) {
                 return "not an exit code: \"" + line.tokens[3] + "\"";
               }
               std::string found;
               for (const auto& p : context.device().processes()) {
                 if (!program_matches(context.device(), line.tokens[2], p.path)) continue;
                 // Exit codes are unsigned 32-bit values, so the cast is what lets a script write
                 // -1 for 4294967295. The failure text prints the unsigned form.
                 if (p.ended && p.exit_code == static_cast<DWORD>(code)) return "";
                 found += found.empty() ? "" : ", ";
                 found += p.ended ? "exited with " + std::to_string(p.exit_code) : "still running";
               }
               return "expected " + line.tokens[2] + " to have exited with " + line.tokens[3] +
                      ", found " + (found.empty() ? "it never started" : found);
             }});
}

}  // namespace handset
