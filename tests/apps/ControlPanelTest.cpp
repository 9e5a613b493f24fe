// The control panel: the clock page with its tab control 40640 taking taps the way the resident
// program sends them, the other pages titled after the page, closing, and command lines it
// refuses.
#include <gtest/gtest.h>

#include <atomic>

#include "AppsTestSupport.h"
#include "apps/ClockPage.h"
#include "apps/ControlPanelPages.h"
#include "apps/Programs.h"
#include "controls/MessageBoxLevers.h"
#include "kernel/Text.h"

using ppc::apps::clock_page_state;
using ppc::apps::ClockTab;
using ppc::apps::kControlPanelProgram;
using ppc::test::AppsTest;
using ppc::test::run_in_process;

// Follows a control panel command line from its parsing to the window it opens and the exit code
// it ends with. The parser is called directly with a table of texts; the fixture tests start the
// program on a fresh device, wait for its window, inspect it, close or answer it and wait for the
// exit. In the clock page test the tap count and the selected tab carry over from step to step, so
// its steps cannot be reordered on their own.
TEST(ControlPanelCommandLine, NamesAPageOfTheMainApplet) {
  struct Case {
    std::u16string_view text;
    bool valid;
    std::optional<int> page;
    int tab;
  };
  // Letter case, blanks around the fields and a directory before the applet's name do not matter:
  // " cplmain.cpl , 7 , 0 " gives page 7, tab 0. A missing tab is 0, and an empty text or the bare
  // name is valid without a page. One bad field refuses the whole line: "cplmain.cpl,16,z" yields
  // no request although its page is fine.
  const Case cases[] = {
      {u"cplmain.cpl,16,1", true, 16, 1},     {u"cplmain.cpl,20,1", true, 20, 1},
      {u"cplmain.cpl,3", true, 3, 0},         {u"CPLMAIN.CPL,13,0", true, 13, 0},
      {u" cplmain.cpl , 7 , 0 ", true, 7, 0}, {u"\\Windows\\cplmain.cpl,4", true, 4, 0},
      {u"", true, std::nullopt, 0},           {u"cplmain.cpl", true, std::nullopt, 0},
      {u"other.cpl,3", false, {}, 0},         {u"cplmain.cpl,x", false, {}, 0},
      {u"cplmain.cpl,", false, {}, 0},        {u"cplmain.cpl,1,2,3", false, {}, 0},
      {u"cplmain.cpl,-4", false, {}, 0},      {u"cplmain.cpl,99999", false, {}, 0},
      {u"cplmain.cpl,16,z", false, {}, 0},
  };
  for (const Case& c : cases) {
    const std::string label = ppc::kernel::to_utf8(c.text);
    const auto request = ppc::apps::parse_control_panel_command_line(c.text);
    ASSERT_EQ(request.has_value(), c.valid) << label;
    // An expected refusal passes the assertion above, so the loop has to stop here before it reads
    // a request that does not exist.
    if (!request) continue;
    EXPECT_EQ(request->page, c.page) << label;
    EXPECT_EQ(request->tab, c.tab) << label;
  }
}

TEST_F(AppsTest, TheClockPageIsADialogWhoseControl40640TakesTheResidentProgramsTaps) {
  const DWORD pid = start(u"ctlpnl", u"cplmain.cpl,16,1");
  ASSERT_NE(wait_for_window(u"Dialog"), nullptr);
  const auto page = clock_page_state(*device);
  ASSERT_TRUE(page);
  auto dialog = device->windows().info(page->dialog);
  ASSERT_TRUE(dialog);
  EXPECT_EQ(dialog->title, u"Clock & Alarms");
  EXPECT_TRUE(dialog->visible);
  EXPECT_EQ(dialog->process_id, pid);
  EXPECT_EQ(device->windows().foreground_window(), page->dialog);
  EXPECT_EQ(page->tab, ClockTab::Alarms);  // the page's tab 1
  EXPECT_EQ(page->taps, 0);
  auto started = device->trace().events_of("app.ctlpnl");
  ASSERT_EQ(started.size(), 1u);
  EXPECT_EQ(started[0].field("cmdline"), "cplmain.cpl,16,1");

  // What the resident program does: find the dialog with control 40640 and send the control a
  // left-button-down and -up 10 pixels above the bottom of its client area.
  std::atomic<int> bottom{0};
  // The early return sends no taps, which the count of two tap events below then catches. The
  // height is handed out through `bottom` because the expected y depends on it.
  run_in_process(*device, [&] {
    HWND found = FindWindowW(u"Dialog", nullptr);
    HWND control = found ? GetDlgItem(found, 40640) : nullptr;
    if (!control || !IsWindowVisible(found)) return DWORD{1};
    RECT client{};
    GetClientRect(control, &client);
    bottom = client.bottom;
    // Both taps share one y, so x alone picks the tab: 10 falls on Time, 80 on Alarms.
    for (int x : {10, 80}) {
      SendMessageW(control, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, client.bottom - 10));
      SendMessageW(control, WM_LBUTTONUP, 0, MAKELPARAM(x, client.bottom - 10));
      Sleep(100);
    }
    return DWORD{0};
  });
  auto taps = device->trace().events_of("app.ctlpnl.tap");
  ASSERT_EQ(taps.size(), 2u);
  EXPECT_EQ(taps[0].field("id"), "40640");
  EXPECT_EQ(taps[0].field("x"), "10");
  EXPECT_EQ(taps[0].field("y"), std::to_string(bottom - 10));
  EXPECT_EQ(taps[0].field("tab"), "Time");
  EXPECT_EQ(taps[1].field("x"), "80");
  EXPECT_EQ(taps[1].field("tab"), "Alarms");
  // The page opened on Alarms, so the first tap moves to Time and the second moves back. The final
  // tab alone would look the same had neither tap worked; the trace fields above tell them apart.
  EXPECT_EQ(clock_page_state(*device)->taps, 2);
  EXPECT_EQ(clock_page_state(*device)->tab, ClockTab::Alarms);

  // A stylus tap on the Time tab reaches the control the same way.
  const RECT r = dialog->rect;
  // This tap is given from the dialog's rectangle, not in the control's client coordinates. The
  // extra 1 on each axis steps inside the edge, to match x 10 and bottom - 10 of the messages
  // above.
  device->windows().tap(r.left + 1 + 10, r.bottom - 1 - 10);
  device->run_until_idle();
  EXPECT_EQ(clock_page_state(*device)->taps, 3);
  EXPECT_EQ(clock_page_state(*device)->tab, ClockTab::Time);

  // A tap above the tabs is counted but changes nothing.
  device->windows().tap(r.left + 80, r.top + 40);
  device->run_until_idle();
  EXPECT_EQ(clock_page_state(*device)->taps, 4);
  EXPECT_EQ(clock_page_state(*device)->tab, ClockTab::Time);

  // The close is only posted; the program handles it while the device runs in wait_for_exit, and
  // the page state is gone once it has ended.
  ASSERT_TRUE(device->windows().post_close(page->dialog));
  EXPECT_EQ(wait_for_exit(pid), 0u);
  EXPECT_FALSE(clock_page_state(*device));
}

TEST_F(AppsTest, OtherPagesComeUpTitledAfterThePage) {
  struct Case {
    std::u16string_view command_line;
    std::u16string_view title;
  };
  // A page number without a title of its own, such as 42, is not refused: it comes up as
  // "Settings", just like an empty command line.
  const Case cases[] = {
      {u"cplmain.cpl,20,1", u"Phone"},
      {u"cplmain.cpl,2", u"Owner Information"},
      {u"cplmain.cpl,3", u"Power"},
      {u"cplmain.cpl,4", u"Memory"},
      {u"cplmain.cpl,13,0", u"Today"},
      {u"cplmain.cpl,18,0", u"Regional Settings"},
      {u"cplmain.cpl,10,0", u"Remove Programs"},
      {u"cplmain.cpl,7,0", u"Screen"},
      {u"cplmain.cpl,15,0", u"Beam"},
      {u"cplmain.cpl,19,0", u"Connections"},
      {u"cplmain.cpl,42", u"Settings"},
      {u"", u"Settings"},
  };
  for (const Case& c : cases) {
    const std::string label = ppc::kernel::to_utf8(c.command_line);
    const DWORD pid = start(kControlPanelProgram, c.command_line);
    HWND page = wait_for_window(u"Dialog", c.title);
    ASSERT_NE(page, nullptr) << label;
    EXPECT_TRUE(device->windows().info(page)->visible) << label;
    EXPECT_EQ(device->windows().foreground_window(), page) << label;
    EXPECT_FALSE(clock_page_state(*device)) << label;
    // Each page must be gone before the next start. The last two cases share the title "Settings",
    // so a leftover window would satisfy the next wait_for_window.
    ASSERT_TRUE(device->windows().post_close(page));
    EXPECT_EQ(wait_for_exit(pid), 0u) << label;
  }
}

TEST_F(AppsTest, ACommandLineTheControlPanelCannotOpenIsAnsweredWithAMessageBox) {
  for (std::u16string_view command_line : {u"nothere.cpl,3", u"cplmain.cpl,phone"}) {
    const DWORD pid = start(kControlPanelProgram, command_line);
    device->run_until([&] { return !ppc::controls::open_message_boxes(*device).empty(); }, 5000);
    // The wait's own result is not looked at; if no box came within the limit, this list is empty
    // and the size check fails.
    const auto boxes = ppc::controls::open_message_boxes(*device);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text,
              u"Cannot open the settings page " + std::u16string(command_line) + u".");
    EXPECT_EQ(boxes[0].caption, u"Settings");
    // The box is itself a "Dialog" window titled with its caption, so a search by class and title
    // alone cannot tell it from the "Settings" page.
    EXPECT_EQ(device->windows().find_window(u"Dialog", u"Settings"), boxes[0].window);
    ASSERT_TRUE(ppc::controls::answer_message_box(*device, "OK"));
    EXPECT_EQ(wait_for_exit(pid), 1u);
  }
}
