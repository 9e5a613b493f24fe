// The "Applications" page: the shortcut row, its scrolling, and what a tap on an icon starts.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "TodayHarness.h"
#include "controls/MessageBoxLevers.h"
#include "fs/FileSystem.h"
#include "kernel/Trace.h"

using namespace today_test;

namespace {

// The match is exact on "program|arguments", so an entry started without arguments must be given
// with its trailing bar.
bool Launched(ppc::kernel::Device& device, const std::string& what) {
  const auto all = launched(device);
  return std::find(all.begin(), all.end(), what) != all.end();
}

// Writes the count and then App0, App1 and so on. Values beyond the new count are not removed, so
// a shorter list set later would leave old ones behind.
void SetList(ppc::kernel::Device& device, const std::vector<std::u16string>& entries) {
  set_dword(device, u"NoOfApp", static_cast<DWORD>(entries.size()));
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const std::string digits = std::to_string(i);
    set_string(device, u"App" + std::u16string(digits.begin(), digits.end()), entries[i]);
  }
}

// Counts the pixels that are not exactly white, with no tolerance. Coordinates are relative to the
// item, kHostTop moves them to the screen, and right and bottom are exclusive. One screenshot
// serves the whole area.
int Inked(TodayHost& host, int left, int top, int right, int bottom) {
  const auto shot = host.screen();
  int n = 0;
  for (int y = top; y < bottom; ++y)
    for (int x = left; x < right; ++x) n += shot.pixel(x, kHostTop + y) != 0xFFFFFFu;
  return n;
}

// The item on its "Applications" page.
void ShowApplications(TodayHost& host) {
  host.query();
  host.tap(100, 10);
}

// Large icon k's cell centre.
int Cell(int k) { return 4 + 34 * k + 16; }

}  // namespace

TEST(ShortcutRow, DefaultListStartsItsEntries) {
  auto device = make_today_device();
  TodayHost host(*device);
  ShowApplications(host);
  // Cells are 32 pixels wide and 34 apart: k = 5 covers x 174 to 205, which ends short of the
  // arrow column at 222.
  for (int k = 0; k < 6; ++k) EXPECT_GT(Inked(host, 4 + 34 * k, 22, 36 + 34 * k, 54), 50) << k;
  EXPECT_EQ(Inked(host, 222, 22, 238, 58), 0) << "six entries fit: no arrows";

  host.tap(Cell(0), 38);  // "*.*": the resident program's card menu at the screen point
  // The screen point is packed as x in the low word and y in the high word. The sum binds tighter
  // than the shift, and the shift tighter than the OR, so for cell 0 this is 20 | ((kHostTop + 38)
  // << 16).
  EXPECT_EQ(host.posted(),
            (std::vector<Posted>{{3106, 0, static_cast<LPARAM>(Cell(0) | (kHostTop + 38) << 16)}}));
  host.tap(Cell(1), 38);
  EXPECT_TRUE(Launched(*device, "\\Windows\\fexplore.exe|"));
  // The started program may cover the item, so the host is brought forward again before the next
  // tap.
  host.front();
  host.tap(Cell(2), 38);
  EXPECT_TRUE(Launched(*device, "\\Windows\\calc.exe|"));
  host.front();
  host.tap(Cell(3), 38);  // "*.5": beaming settings
  EXPECT_TRUE(Launched(*device, "\\Windows\\ctlpnl.exe|cplmain.cpl,15,0"));
}

TEST(ShortcutRow, SoftResetAsksFirst) {
  auto device = make_today_device();
  TodayHost host(*device);
  ShowApplications(host);
  // The sixth and last default entry, centred at x 4 + 170 + 16 = 190.
  host.tap(Cell(5), 38);
  auto boxes = ppc::controls::open_message_boxes(*device);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, u"Are you sure you want to do soft reset now?");
  EXPECT_EQ(boxes[0].caption, u"Kivo Plus");
  ASSERT_TRUE(ppc::controls::answer_message_box(*device, "No"));
  host.settle();
  EXPECT_TRUE(ppc::controls::open_message_boxes(*device).empty());
  // Answering "No" must leave no reboot in the trace, not merely close the box.
  EXPECT_TRUE(device->trace().events_of("reboot").empty());
}

TEST(ShortcutRow, SevenLargeIconsScrollByOneRow) {
  auto device = make_today_device();
  // One entry more than the six that fit, so the second view holds "*.7" alone.
  SetList(*device, {u"*.1", u"*.2", u"*.3", u"*.4", u"*.5", u"*.6", u"*.7"});
  TodayHost host(*device);
  ShowApplications(host);
  EXPECT_EQ(Inked(host, 222, 22, 238, 38), 0) << "no up arrow at the start";
  EXPECT_GT(Inked(host, 222, 42, 238, 58), 10) << "the down arrow";
  host.tap(230, 50);
  // The last entry alone, with the up arrow and no down arrow.
  EXPECT_GT(Inked(host, 4, 22, 36, 54), 50);
  // x 38 to 209 spans cells 1 to 5, so this proves that no entry of the first view is still drawn.
  EXPECT_EQ(Inked(host, 38, 22, 210, 54), 0);
  EXPECT_GT(Inked(host, 222, 22, 238, 38), 10);
  EXPECT_EQ(Inked(host, 222, 42, 238, 58), 0);
  host.tap(Cell(0), 38);  // it is "*.7"
  EXPECT_EQ(ppc::controls::open_message_boxes(*device).size(), 1u);
  // The box has to be answered before the row can be tapped again.
  ASSERT_TRUE(ppc::controls::answer_message_box(*device, "No"));
  host.settle();
  host.tap(230, 30);  // back up to the first entry
  host.tap(Cell(0), 38);
  // "*.1" starting here shows that the up arrow went back to the first entry, where the same cell
  // held "*.7" a moment ago.
  EXPECT_TRUE(Launched(*device, "\\Windows\\ctlpnl.exe|cplmain.cpl,13,0"));
}

TEST(ShortcutRow, EmptySlotShowsTheDefaultIconAndDoesNothing) {
  auto device = make_today_device();
  // The count includes App1, which is never written: the slot exists but is empty.
  set_dword(*device, u"NoOfApp", 3);
  set_string(*device, u"App0", u"*.3");
  set_string(*device, u"App2", u"*.4");
  TodayHost host(*device);
  ShowApplications(host);
  EXPECT_GT(Inked(host, 38, 22, 70, 54), 50) << "the empty slot has the default picture";
  host.tap(Cell(1), 38);
  // Cell 3 is centred at x 122, while a count of 3 ends the row at cell 2.
  host.tap(Cell(3), 38);  // past the last entry
  EXPECT_TRUE(launched(*device).empty());
  // The entry after the gap still works, so an empty slot does not end the list or shift its
  // neighbours.
  host.tap(Cell(2), 38);
  EXPECT_TRUE(Launched(*device, "\\Windows\\ctlpnl.exe|cplmain.cpl,7,0"));
}

TEST(ShortcutRow, SmallIconsReachEveryEntryThroughTheColumnsShown) {
  // 30 entries, small icons: ten columns of two are drawn on a 240-pixel row. The eleventh
  // column has nothing drawn, so a tap there starts nothing; one scroll shows entries 20 on.
  auto device = make_today_device();
  // The filler entries are all alike. Only 20 and 21 differ, so the program that starts tells
  // exactly how far the row scrolled.
  std::vector<std::u16string> entries(30, u"*.3");
  entries[20] = u"\\Windows\\calc.exe";
  entries[21] = u"\\Windows\\notes.exe";
  SetList(*device, entries);
  set_string(*device, u"OPTION", u"S");
  TodayHost host(*device);
  ShowApplications(host);
  // Small columns are 20 pixels apart from x 4: the tenth starts at 4 + 9 * 20 = 184 and an
  // eleventh would start at 204.
  EXPECT_GT(Inked(host, 184, 22, 200, 38), 20) << "column 10's icon";
  EXPECT_EQ(Inked(host, 204, 22, 218, 60), 0) << "nothing drawn in an eleventh column";
  host.tap(209, 30);
  EXPECT_TRUE(launched(*device).empty());
  host.tap(230, 50);  // down: the next twenty
  // Entries fill a column downwards: at the same x, y 30 is entry 20 and y 50 is entry 21.
  host.tap(10, 30);
  EXPECT_TRUE(Launched(*device, "\\Windows\\calc.exe|"));
  host.front();
  host.tap(10, 50);
  EXPECT_TRUE(Launched(*device, "\\Windows\\notes.exe|"));
}

TEST(ShortcutRow, DocumentsOpenThroughTheShell) {
  auto device = make_today_device();
  SetList(*device, {u"\\Windows\\notes.txt", u"\\My Documents\\a.b\\c.exe"});
  TodayHost host(*device);
  ShowApplications(host);
  host.tap(Cell(0), 38);
  auto opens = device->trace().events_of("shell.open");
  ASSERT_EQ(opens.size(), 1u);
  EXPECT_EQ(opens[0].field("file"), "\\Windows\\notes.txt");
  // The shell starts the program for the document and passes the path in quotes as its argument.
  EXPECT_TRUE(Launched(*device, "\\Windows\\notes.exe|\"\\Windows\\notes.txt\""));
  host.front();
  // ".b\c.exe" is the extension (from the first '.'): the shell is asked, no program started.
  host.tap(Cell(1), 38);
  // The trace is read afresh and still holds the first open, so the new one is at index 1.
  opens = device->trace().events_of("shell.open");
  ASSERT_EQ(opens.size(), 2u);
  EXPECT_EQ(opens[1].field("file"), "\\My Documents\\a.b\\c.exe");
}

TEST(ShortcutRow, ShortcutFilesFollowAliases) {
  auto device = make_today_device();
  // This shortcut holds an alias, ":MSCALC", instead of a path; it must end up at calc.exe.
  device->files().put_file(u"\\Windows\\Start Menu\\Programs\\Sums.lnk", "7#:MSCALC");
  // A quoted path with arguments. Everything after the closing quote is handed on as it stands,
  // including the part from '?'.
  device->files().put_file(u"\\Windows\\Start Menu\\Programs\\Jot.lnk",
                           "40#\"\\Windows\\notes.exe\" -new?ceshell.dll,-8213");
  // The entries are relative: they are found under \Windows\Start Menu, where the files were put.
  SetList(*device, {u"Programs\\Sums.lnk", u"Programs\\Jot.lnk"});
  TodayHost host(*device);
  ShowApplications(host);
  host.tap(Cell(0), 38);
  EXPECT_TRUE(Launched(*device, "\\Windows\\calc.exe|"));
  host.front();
  host.tap(Cell(1), 38);
  EXPECT_TRUE(Launched(*device, "\\Windows\\notes.exe|-new?ceshell.dll,-8213"));
}
