// The resident program's quick menu on a booted device with other programs running: which
// windows it lists, which presses pick which row, tap-and-hold's task menu, closing programs,
// and the icons drawn beside the rows.
#include <gtest/gtest.h>

#include <algorithm>

#include "apps/TestWindowLevers.h"
#include "controls/MenuLevers.h"
#include "controls/UiTreeLevers.h"
#include "kernel/Text.h"
#include "shell/Boot.h"
#include "shell/InputLevers.h"
#include "shell/ScreenLevers.h"
#include "support/TestDevice.h"
#include "user/WindowManager.h"

namespace {

using ppc::kernel::Device;

constexpr UINT kMainIcon = 3001;
constexpr int kRowsTop = 7;
constexpr int kRowHeight = 16;

class QuickMenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    device_ = ppc::test::make_device();
    std::string error;
    ASSERT_TRUE(ppc::shell::boot_device(*device_, error)) << error;
    // Past the hooking of the phone window, which gives the Today screen the front again.
    ASSERT_TRUE(device_->run_for(14'000).ok());
  }

  void open_window(const char16_t* class_name, const char16_t* title, const char16_t* icon = u"") {
    std::string error;
    ASSERT_TRUE(ppc::apps::open_test_window(*device_, class_name, title, icon, error)) << error;
  }

  void settle() {
    std::string error;
    ASSERT_TRUE(ppc::controls::settle(*device_, error)) << error;
  }

  void open_menu() {
    ASSERT_EQ(box(), nullptr) << "the quick menu is open already";
    auto place = ppc::shell::icon_on_screen(*device_, kMainIcon);
    ASSERT_TRUE(place);
    device_->windows().tap(place->left + place->width() / 2, place->top + place->height() / 2);
    settle();
    ASSERT_NE(box(), nullptr);
  }

  HWND box() { return device_->windows().find_window(u"MOBRAAOMenu"); }

  RECT box_rect() {
    auto info = device_->windows().info(box());
    return info ? info->rect : RECT{};
  }

  std::vector<std::u16string> rows() {
    std::vector<std::u16string> titles;
    for (const auto& window : ppc::controls::ui_tree(*device_)) {
      if (window.class_name != u"MOBRAAOMenu") continue;
      if (const auto* list = ppc::controls::find_control(window, 1))
        for (const auto& item : list->state.items) titles.push_back(item.text);
    }
    return titles;
  }

  // A press at client point (x, y) of the box: a tap, or held for the tap-and-hold time.
  void press(int x, int y, bool hold) {
    const RECT r = box_rect();
    if (hold) {
      ASSERT_EQ(ppc::shell::hold_stylus(*device_, r.left + x, r.top + y), "");
    } else {
      device_->windows().tap(r.left + x, r.top + y);
    }
    settle();
  }

  std::u16string foreground_title() {
    auto info = device_->windows().info(device_->windows().foreground_window());
    return info ? info->title : u"(none)";
  }

  void choose(const char16_t* item) {
    std::string error;
    ASSERT_TRUE(ppc::controls::choose_menu_item(*device_, item, &error)) << error;
    settle();
  }

  std::unique_ptr<Device> device_;
};

using Rows = std::vector<std::u16string>;

TEST_F(QuickMenuTest, WithOnlyTheSystemRunningItShowsNoRowButTheOptionsRow) {
  open_menu();
  EXPECT_EQ(rows(), Rows{});
  std::string error;
  auto screen = ppc::shell::capture_screen(*device_, error);
  ASSERT_TRUE(screen) << error;
  const RECT r = box_rect();
  // The outline, the sunken frame's grey top line, and the cog of the Options row.
  EXPECT_EQ(screen->pixel(r.left, r.top), 0x000000u);
  EXPECT_EQ(screen->pixel(r.left + 20, r.top + 4), 0x808080u);
  EXPECT_EQ(screen->pixel(r.left + 7 + 6, r.bottom - 24 + 1), 0x404040u);
  // Nothing is drawn where the first row would be: the background runs on unchanged there.
  for (int x = 8; x < 120; ++x)
    EXPECT_NE(screen->pixel(r.left + x, r.top + kRowsTop + 8), 0x000000u) << x;
}

TEST_F(QuickMenuTest, ListsTitledProgramWindowsTopmostFirstAndLeavesOutTheSystemsOwn) {
  open_window(u"Worksheet", u"Budget");
  open_window(u"Untitled", u"");
  open_window(u"Dialog", u"A dialog");
  open_window(u"Worker", u"A worker");
  open_window(u"Scribble", u"Desktop");
  open_window(u"Jotter", u"Notes to self");
  open_menu();
  EXPECT_EQ(rows(), (Rows{u"Notes to self", u"Budget"}));
}

TEST_F(QuickMenuTest, APressPicksTheRowItStartsOnForATapAndForTapAndHold) {
  open_window(u"First", u"One");
  open_window(u"Second", u"Two");
  open_window(u"Third", u"Three");
  open_menu();
  ASSERT_EQ(rows(), (Rows{u"Three", u"Two", u"One"}));
  // One pixel above the first row: nothing happens.
  press(60, kRowsTop - 1, false);
  EXPECT_NE(box(), nullptr);
  EXPECT_EQ(ppc::controls::open_popup_menus(*device_).size(), 0u);
  press(60, kRowsTop - 1, true);
  EXPECT_NE(box(), nullptr);
  EXPECT_EQ(ppc::controls::open_popup_menus(*device_).size(), 0u);
  // Tap-and-hold on the first pixel of row k opens the task menu for row k, and the box stays
  // open while the menu is up.
  for (int k = 0; k < 3; ++k) {
    press(60, kRowsTop + kRowHeight * k, true);
    ASSERT_EQ(ppc::controls::open_popup_menus(*device_).size(), 1u) << k;
    EXPECT_NE(box(), nullptr) << k;
    const Rows order = rows();
    choose(u"Activate");
    EXPECT_EQ(foreground_title(), order[static_cast<std::size_t>(k)]) << k;
    EXPECT_EQ(box(), nullptr) << "the box stays open after a program came to the front";
    open_menu();
  }
  // A plain tap on row k brings that program to the front, and the box closes.
  const Rows order = rows();
  press(60, kRowsTop + kRowHeight * 2, false);
  EXPECT_EQ(foreground_title(), order[2]);
  EXPECT_EQ(box(), nullptr);
}

TEST_F(QuickMenuTest, OnlyDrawnRowsAnswerAndTheGapAboveOptionsDoesNothing) {
  // A 140-pixel box draws six rows (those starting above B - 44); the seventh is listed only.
  for (const char16_t* title : {u"A", u"B", u"C", u"D", u"E", u"F", u"G"})
    open_window(u"Letter", title);
  open_menu();
  ASSERT_EQ(rows().size(), 7u);
  const HWND front = device_->windows().foreground_window();
  const RECT r = box_rect();
  const int height = r.bottom - r.top;
  for (int y : {kRowsTop + kRowHeight * 6, height - 28, height - 26, height - 25}) {
    press(60, y, false);
    EXPECT_NE(box(), nullptr) << y;
    EXPECT_EQ(device_->windows().foreground_window(), front) << y;
    press(60, y, true);
    EXPECT_EQ(ppc::controls::open_popup_menus(*device_).size(), 0u) << y;
  }
  // The last drawn row still answers.
  press(60, kRowsTop + kRowHeight * 5, false);
  EXPECT_EQ(foreground_title(), u"B");
}

TEST_F(QuickMenuTest, ATapOnTheOptionsRowClosesTheBox) {
  open_window(u"First", u"One");
  open_menu();
  const RECT r = box_rect();
  press(60, r.bottom - r.top - 18, false);
  EXPECT_EQ(box(), nullptr);
}

TEST_F(QuickMenuTest, CloseAsksOneProgramToCloseAndListsAgain) {
  open_window(u"First", u"One");
  open_window(u"Second", u"Two");
  open_window(u"Third", u"Three");
  open_menu();
  press(60, kRowsTop + kRowHeight, true);
  choose(u"Close");
  ASSERT_TRUE(device_->run_for(1000).ok());
  settle();
  // The program closed itself on WM_CLOSE: its process ended, the others still run.
  EXPECT_EQ(device_->windows().find_window(u"Second"), nullptr);
  EXPECT_NE(device_->windows().find_window(u"First"), nullptr);
  EXPECT_NE(device_->windows().find_window(u"Third"), nullptr);
  ASSERT_NE(box(), nullptr);
  EXPECT_EQ(rows(), (Rows{u"Three", u"One"}));
}

TEST_F(QuickMenuTest, CloseAllClosesEveryListedProgramAndListsAgain) {
  open_window(u"First", u"One");
  open_window(u"Second", u"Two");
  open_window(u"Third", u"Three");
  open_menu();
  press(60, kRowsTop, true);
  choose(u"Close All");
  ASSERT_TRUE(device_->run_for(1000).ok());
  settle();
  for (const char16_t* name : {u"First", u"Second", u"Third"})
    EXPECT_EQ(device_->windows().find_window(name), nullptr) << ppc::kernel::to_utf8(name);
  ASSERT_NE(box(), nullptr);
  EXPECT_EQ(rows(), Rows{});
}

TEST_F(QuickMenuTest, RefreshListsProgramsStartedSinceAndRepeatedRefreshesListEachOnce) {
  open_window(u"First", u"One");
  open_menu();
  ASSERT_EQ(rows(), Rows{u"One"});
  // A program that comes up behind the box (the box keeps the front).
  open_window(u"Second", u"Two");
  if (!box()) open_menu();
  for (int i = 0; i < 3; ++i) {
    press(60, kRowsTop, true);
    choose(u"Refresh");
  }
  // Five more requests at once, as another program might post them: one collection runs at a
  // time, and every one empties the lists before it fills them.
  const DWORD program = device_->windows().info(box())->process_id;
  auto threads = [&] {
    std::size_t n = 0;
    for (const auto& e : device_->trace().events_of("thread.start"))
      if (e.field("pid") == std::to_string(program)) ++n;
    return n;
  };
  const std::size_t before = threads();
  ppc::test::run_in_process(*device_, [&] {
    HWND menu = FindWindowW(u"MOBRAAOMenu", nullptr);
    for (int i = 0; i < 5; ++i) PostMessageW(menu, 1024, 0, 0);
    return DWORD{0};
  });
  settle();
  // The first request starts a collection, the four that arrive while it runs are served by
  // one more.
  EXPECT_LE(threads() - before, 2u);
  ASSERT_NE(box(), nullptr);
  const Rows listed = rows();
  EXPECT_EQ(listed.size(), 2u);
  EXPECT_EQ(std::count(listed.begin(), listed.end(), u"One"), 1);
  EXPECT_EQ(std::count(listed.begin(), listed.end(), u"Two"), 1);
}

TEST_F(QuickMenuTest, ATaskWithoutAnIconGetsThePlaceholderAndTheNextRowKeepsItsOwnIcon) {
  open_window(u"Counted", u"With icon", u"\\Windows\\calc.exe");
  open_window(u"Plain", u"Without icon", u"");
  open_window(u"Counted2", u"Also with icon", u"\\Windows\\calc.exe");
  open_menu();
  ASSERT_EQ(rows(), (Rows{u"Also with icon", u"Without icon", u"With icon"}));
  std::string error;
  auto screen = ppc::shell::capture_screen(*device_, error);
  ASSERT_TRUE(screen) << error;
  const RECT r = box_rect();
  auto icon_block = [&](int row) {
    std::vector<std::uint32_t> block;
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x)
        block.push_back(screen->pixel(r.left + 7 + x, r.top + kRowsTop + kRowHeight * row + y));
    return block;
  };
  // The placeholder: a window picture with a blue title bar.
  EXPECT_EQ(screen->pixel(r.left + 7 + 3, r.top + kRowsTop + kRowHeight + 2), 0x2A6FC9u);
  // The rows on either side show the same program icon, not the placeholder.
  EXPECT_NE(screen->pixel(r.left + 7 + 3, r.top + kRowsTop + 2), 0x2A6FC9u);
  // Rows 0 and 2 show the same icon: they agree on far more pixels than either does with the
  // placeholder row (the background under transparent pixels differs a little from row to row).
  auto agreeing = [](const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b) {
    int same = 0;
    for (std::size_t i = 0; i < a.size(); ++i) same += a[i] == b[i];
    return same;
  };
  const auto first = icon_block(0), second = icon_block(1), third = icon_block(2);
  EXPECT_GT(agreeing(first, third), agreeing(first, second) + 60)
      << agreeing(first, third) << " " << agreeing(first, second);
  // And the icon is drawn at all: the third row is not the bare background below the rows.
  std::vector<std::uint32_t> bare;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x)
      bare.push_back(screen->pixel(r.left + 7 + x, r.top + kRowsTop + kRowHeight * 3 + y));
  EXPECT_LT(agreeing(third, bare), 200);
}

}  // namespace
