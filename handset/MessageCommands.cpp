// `post CLASS MESSAGE [WPARAM [LPARAM]]`: posts a message to the top-level window of that class,
// as another program on the device would (the Today plug-in talks to the resident program
// this way).
#include "ScriptRunner.h"
#include "kernel/Text.h"
#include "ppc/user.h"

namespace handset {

namespace {

bool parse_number(const std::string& text, long long& value) {
  try {
    std::size_t used = 0;
    value = std::stoll(text, &used, 0);
    return used == text.size();
  } catch (...) {
    return false;
  }
}

}  // namespace

void add_message_commands(CommandTable& table) {
  table.add({"post", "post CLASS MESSAGE [WPARAM [LPARAM]]",
             [](ScriptContext& context, const ScriptLine& line) -> std::string {
               if (line.tokens.size() < 3 || line.tokens.size() > 5)
                 return "usage: post CLASS MESSAGE [WPARAM [LPARAM]]";
               long long numbers[3] = {0, 0, 0};
               for (std::size_t i = 2; i < line.tokens.size(); ++i)
                 if (!parse_number(line.tokens[i], numbers[i - 2]))
                   return "not a number: \"" + line.tokens[i] + "\"";
               const std::u16string class_name = ppc::kernel::to_utf16(line.tokens[1]);
               bool posted = false;
               const std::string error = context.run_program(u"\\Windows\\msgpost.exe", [&] {
                 HWND target = FindWindowW(class_name.c_str(), nullptr);
                 if (target)
                   posted = PostMessageW(target, static_cast<UINT>(numbers[0]),
                                         static_cast<WPARAM>(numbers[1]),
                                         static_cast<LPARAM>(numbers[2])) != FALSE;
               });
               if (!error.empty()) return "the message could not be posted: " + error;
               if (!posted) return "no window of class " + line.tokens[1] + " to post to";
               return context.run_for(0);
             }});
}

}  // namespace handset
