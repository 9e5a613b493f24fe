// Scenario commands for the platform's message boxes: `answer BUTTON` presses a button of the
// open message box as a tap would and lets the device settle; `expect msgbox TEXT` checks that
// a message box with exactly that text is open.
#include "ScriptRunner.h"
#include "controls/MessageBoxLevers.h"
#include "kernel/Text.h"

namespace handset {

namespace {

std::string open_box_texts(ppc::kernel::Device& device) {
  std::string out;
  for (const auto& box : ppc::controls::open_message_boxes(device))
    out += (out.empty() ? "" : ", ") + ("\"" + ppc::kernel::to_utf8(box.text) + "\"");
  return out.empty() ? "no message box is open" : "open: " + out;
}

std::string answer(ScriptContext& context, const ScriptLine& line) {
  if (line.tokens.size() != 2) return "usage: answer OK|Cancel|Yes|No|Retry|Abort|Ignore";
  std::string error;
  if (!ppc::controls::answer_message_box(context.device(), line.tokens[1], &error)) return error;
  auto result = context.device().run_until_idle();
  if (result.ok()) return {};
  return std::string("the device stopped: ") + ppc::kernel::to_string(result.status) + "\n" +
         result.report;
}

std::string expect_msgbox(ScriptContext& context, const ScriptLine& line) {
  if (line.tokens.size() != 3) return "usage: expect msgbox TEXT";
  const std::u16string wanted = ppc::kernel::to_utf16(line.tokens[2]);
  for (const auto& box : ppc::controls::open_message_boxes(context.device()))
    if (box.text == wanted) return {};
  return "expected a message box \"" + line.tokens[2] + "\"; " + open_box_texts(context.device());
}

}  // namespace

void add_app_commands(CommandTable& table) {
  table.add({"answer", "answer OK|Cancel|Yes|No|Retry|Abort|Ignore", answer});
  table.add({"expect msgbox", "expect msgbox TEXT", expect_msgbox});
}

}  // namespace handset
