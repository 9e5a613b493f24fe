// File Explorer, Calculator, Notes and the Bluetooth business card sender: a titled window of
// the program's own class in front, one instance at a time, ended by WM_CLOSE.
#include <gtest/gtest.h>

#include "AppsTestSupport.h"
#include "apps/Programs.h"
#include "gdi/Color.h"
#include "gdi/Gdi.h"
#include "kernel/Text.h"

using ppc::test::AppsTest;

namespace {

struct Program {
  std::u16string_view path;
  std::u16string_view started_as;  // how the resident program names it
  std::u16string_view class_name;
  std::u16string_view title;
};

const Program kPrograms[] = {
    {ppc::apps::kFileExplorerProgram, u"fexplore.exe", u"FileExplorer", u"File Explorer"},
    {ppc::apps::kCalculatorProgram, u"calc.exe", u"Calculator", u"Calculator"},
    {ppc::apps::kNotesProgram, u"\\Windows\\notes.exe", u"Notes", u"Notes"},
    {ppc::apps::kBusinessCardProgram, u"\\Windows\\BTBusinessCard.exe", u"BTBusinessCard",
     u"Bluetooth Business Card"},
};

}  // namespace

TEST_F(AppsTest, EachProgramShowsItsTitledWindowInFrontAndEndsOnClose) {
  for (const Program& p : kPrograms) {
    const std::string label = ppc::kernel::to_utf8(p.path);
    const DWORD pid = start(p.started_as);
    HWND window = wait_for_window(p.class_name);
    ASSERT_NE(window, nullptr) << label;
    auto info = device->windows().info(window);
    EXPECT_EQ(info->title, p.title) << label;
    EXPECT_TRUE(info->visible) << label;
    EXPECT_EQ(info->process_id, pid) << label;
    EXPECT_EQ(device->windows().foreground_window(), window) << label;
    EXPECT_EQ(running(p.path), 1) << label;
    ASSERT_TRUE(device->windows().post_close(window));
    EXPECT_EQ(wait_for_exit(pid), 0u) << label;
    EXPECT_EQ(device->windows().find_window(p.class_name), nullptr) << label;
  }
}

TEST_F(AppsTest, ASecondStartBringsTheRunningInstanceToTheFrontAndExits) {
  for (const Program& p : kPrograms) {
    const std::string label = ppc::kernel::to_utf8(p.path);
    const DWORD first = start(p.path);
    HWND window = wait_for_window(p.class_name);
    ASSERT_NE(window, nullptr) << label;
    // Another program takes the front meanwhile.
    const Program& other = &p == &kPrograms[0] ? kPrograms[1] : kPrograms[0];
    const DWORD other_pid = start(other.path);
    HWND other_window = wait_for_window(other.class_name);
    ASSERT_EQ(device->windows().foreground_window(), other_window) << label;

    const DWORD second = start(p.path);
    EXPECT_EQ(wait_for_exit(second), 0u) << label;
    device->run_until_idle();
    EXPECT_EQ(device->windows().foreground_window(), window) << label;
    EXPECT_EQ(running(p.path), 1) << label;
    EXPECT_FALSE(ended(first)) << label;
    int windows_of_class = 0;
    for (const auto& w : device->windows().top_level_windows())
      if (w.class_name == p.class_name) ++windows_of_class;
    EXPECT_EQ(windows_of_class, 1) << label;

    device->windows().post_close(window);
    device->windows().post_close(other_window);
    EXPECT_EQ(wait_for_exit(first), 0u) << label;
    EXPECT_EQ(wait_for_exit(other_pid), 0u) << label;
  }
}

TEST_F(AppsTest, FileExplorerListsMyDocuments) {
  // The default image has \My Documents\Welcome.txt; the listing is drawn, so look at pixels
  // of the window's list area: some text below the heading.
  const DWORD pid = start(ppc::apps::kFileExplorerProgram);
  HWND window = wait_for_window(u"FileExplorer");
  ASSERT_NE(window, nullptr);
  const RECT r = device->windows().info(window)->rect;
  const auto screen = device->gdi().screenshot();
  int dark = 0;
  for (int y = r.top + 24; y < r.top + 40; ++y)
    for (int x = r.left; x < r.right; ++x)
      if (ppc::gdi::luminance(screen.pixel(x, y)) < 0x80) ++dark;  // text, smoothed or not
  EXPECT_GT(dark, 10);
  device->windows().post_close(window);
  EXPECT_EQ(wait_for_exit(pid), 0u);
}
