// Scenario commands for other programs' windows and the resident program's task list: open a
// window of any class and title (the test window program, apps/TestWindowLevers.h), and read
// the quick menu's rows as the UI tree shows them (its hidden list of task titles).
#include <string>

#include "ScriptRunner.h"
#include "apps/TestWindowLevers.h"
#include "controls/UiTreeLevers.h"
#include "kernel/Text.h"

namespace handset {

namespace {

using ppc::kernel::to_utf16;
using ppc::kernel::to_utf8;

constexpr char kQuickMenuClass[] = "MOBRAAOMenu";
// The quick menu keeps its task titles, in row order, in this child list box.
constexpr int kTaskTitleList = 1;

std::string open_window(ScriptContext& context, const ScriptLine& line) {
  const auto& t = line.tokens;
  const char* usage = "usage: window open CLASS TITLE [icon FILE|none]";
  if (t.size() != 4 && t.size() != 6) return usage;
  std::string icon;
  if (t.size() == 6) {
    if (t[4] != "icon") return usage;
    if (t[5] != "none") icon = t[5];
  }
  std::string error;
  if (!ppc::apps::open_test_window(context.device(), to_utf16(t[2]), to_utf16(t[3]), to_utf16(icon),
                                   error))
    return error;
  return "";
}

std::string expect_task_list(ScriptContext& context, const ScriptLine& line) {
  std::string error;
  if (!ppc::controls::settle(context.device(), error)) return error;
  const auto tree = ppc::controls::ui_tree(context.device());
  const ppc::controls::UiWindow* menu = nullptr;
  for (const auto& window : tree)
    if (to_utf8(window.class_name) == kQuickMenuClass) menu = &window;
  if (!menu) return "the quick menu is not open";
  const ppc::controls::UiWindow* titles = ppc::controls::find_control(*menu, kTaskTitleList);
  if (!titles) return "the quick menu holds no task list";
  std::vector<std::string> shown;
  for (const auto& item : titles->state.items) shown.push_back(to_utf8(item.text));
  const std::vector<std::string> wanted(line.tokens.begin() + 2, line.tokens.end());
  if (shown == wanted) return "";
  std::string text = "the task list shows";
  if (shown.empty()) text += " no task";
  for (const auto& s : shown) text += " \"" + s + "\"";
  return text;
}

}  // namespace

void add_task_commands(CommandTable& table) {
  table.add({"window open", "window open CLASS TITLE [icon FILE|none]", open_window});
  table.add({"expect task-list", "expect task-list TEXT...", expect_task_list});
}

}  // namespace handset
