// The Start menu: a tap on Start lists Today, the Start Menu folder's shortcuts and its folders
// as rows the UI tree can read; a folder row shows that folder; a shortcut row starts it as the
// shell does and closes the menu; a tap elsewhere or on Start again closes it.
#include <gtest/gtest.h>

#include "ShellTestSupport.h"
#include "controls/UiTreeLevers.h"
#include "kernel/Text.h"
#include "shell/StartMenu.h"
#include "user/WindowLevers.h"

namespace {

using ppc::kernel::to_utf8;

std::vector<std::string> rows(ppc::kernel::Device& device) {
  std::vector<std::string> out;
  auto menu = ppc::controls::foreground_ui(device);
  if (!menu || menu->class_name != ppc::shell::kStartMenuClass) return out;
  for (const auto& child : menu->children)
    if (child.class_name == ppc::shell::kStartMenuItemClass)
      out.push_back(std::to_string(child.id) + " " + to_utf8(child.text));
  std::sort(out.begin(), out.end());
  return out;
}

void tap_start(ppc::kernel::Device& device) {
  ppc::user::tap(device, 12, 12);
  const auto result = device.run_until_idle();
  ASSERT_TRUE(result.ok()) << result.report;
}

// The control id of the row with that text, or -1.
int row_id(ppc::kernel::Device& device, const std::string& text) {
  for (const auto& row : rows(device)) {
    const auto space = row.find(' ');
    if (row.substr(space + 1) == text) return std::stoi(row.substr(0, space));
  }
  return -1;
}

}  // namespace

TEST(StartMenu, ATapOnStartListsTodayTheShortcutsAndTheFolders) {
  auto device = ppc::test::make_booted_device();
  ASSERT_TRUE(device);
  tap_start(*device);
  // Today first, the shortcuts by name, then the folders: Programs last here.
  const auto top = rows(*device);
  ASSERT_GE(top.size(), 4u);
  EXPECT_EQ(top.front(), "100 Today");
  EXPECT_EQ(top.back(), std::to_string(99 + top.size()) + " Programs");
  EXPECT_GT(row_id(*device, "Settings"), row_id(*device, "Phone"));
  EXPECT_GT(row_id(*device, "Phone"), 100);
  EXPECT_EQ(device->trace().events_of("startmenu.open").back().field("folder"),
            "\\Windows\\Start Menu");
  std::string error;
  ASSERT_TRUE(ppc::controls::tap_control(*device, row_id(*device, "Programs"), error)) << error;
  const auto programs = rows(*device);
  ASSERT_FALSE(programs.empty());
  EXPECT_EQ(programs.front(), "100 Calculator");
  EXPECT_GT(row_id(*device, "Games"), row_id(*device, "File Explorer"));
  ASSERT_TRUE(ppc::controls::tap_control(*device, 100, error)) << error;
  ASSERT_TRUE(device->run_for(500).ok());
  EXPECT_TRUE(ppc::user::windows_of_class(*device, ppc::shell::kStartMenuClass).empty());
  const auto opened = device->trace().events_of("shell.open");
  ASSERT_FALSE(opened.empty());
  EXPECT_EQ(opened.back().field("file"), "\\Windows\\Start Menu\\Programs\\Calculator.lnk");
  EXPECT_EQ(opened.back().field("result"), "ok");
  EXPECT_TRUE(ppc::user::find_window(*device, u"Calculator"));
}

TEST(StartMenu, StartAgainOrATapElsewhereClosesTheMenuAndTodayComesToTheFront) {
  auto device = ppc::test::make_booted_device();
  ASSERT_TRUE(device);
  tap_start(*device);
  EXPECT_EQ(ppc::user::windows_of_class(*device, ppc::shell::kStartMenuClass).size(), 1u);
  tap_start(*device);
  EXPECT_TRUE(ppc::user::windows_of_class(*device, ppc::shell::kStartMenuClass).empty());
  tap_start(*device);
  ppc::user::tap(*device, 200, 200);  // on the Today screen
  ASSERT_TRUE(device->run_until_idle().ok());
  EXPECT_TRUE(ppc::user::windows_of_class(*device, ppc::shell::kStartMenuClass).empty());
  EXPECT_TRUE(device->trace().events_of("shell.open").empty());

  // "Today" brings the Today screen back in front of a program.
  device->start_program(u"\\Windows\\calc.exe", u"");
  ASSERT_TRUE(device->run_for(500).ok());
  tap_start(*device);
  std::string error;
  ASSERT_TRUE(ppc::controls::tap_control(*device, 100, error)) << error;
  ASSERT_TRUE(device->run_until_idle().ok());
  const auto front = ppc::user::window_info(*device, ppc::user::foreground_window(*device));
  ASSERT_TRUE(front);
  EXPECT_EQ(front->class_name, u"DesktopExplorerWindow");
}
