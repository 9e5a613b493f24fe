// The screen after boot: where the bars and the Today screen are, which one is in front, that
// a tap on a bar never takes the foreground, the navigation bar's title following the
// foreground window, its OK button and its volume icon, and the layout after a rotation.
#include <gtest/gtest.h>

#include "ShellTestSupport.h"
#include "gdi/Gdi.h"
#include "shell/ScreenLevers.h"
#include "shell/Shell.h"
#include "shell/ShellLayout.h"
#include "support/TestDevice.h"
#include "user/WindowManager.h"

using ppc::test::Received;
using ppc::test::WindowProgram;

namespace {

struct Placed {
  const char16_t* class_name;
  RECT rect;
  bool no_activate;
};

class BarsTest : public ::testing::Test {
 protected:
  ppc::user::WindowManager& wm() { return device_->windows(); }
  ppc::user::WindowInfo window(const char16_t* class_name) {
    auto info = wm().info(wm().find_window(class_name));
    EXPECT_TRUE(info) << "no window of class " << ppc::kernel::to_utf8(class_name);
    return info.value_or(ppc::user::WindowInfo{});
  }
  std::u16string foreground_class() {
    auto info = wm().info(wm().foreground_window());
    return info ? info->class_name : u"(none)";
  }
  // The pixels of a part of the screen, row by row.
  std::vector<ppc::gdi::Rgb> pixels(const ppc::gdi::Rect& area) {
    const ppc::gdi::Surface shot = ppc::test::screen(*device_);
    std::vector<ppc::gdi::Rgb> out;
    for (int y = area.top; y < area.bottom; ++y)
      for (int x = area.left; x < area.right; ++x) out.push_back(shot.pixel(x, y));
    return out;
  }
  void settle() { ASSERT_TRUE(device_->run_until_idle().ok()); }

  std::unique_ptr<ppc::kernel::Device> device_ = ppc::test::make_booted_device();
};

}  // namespace

TEST_F(BarsTest, AfterBootTheBarsFrameTheTodayScreenWhichIsInFront) {
  const Placed expected[] = {
      {u"HHTaskBar", {0, 0, 240, 26}, true},
      {u"DesktopExplorerWindow", {0, 26, 240, 294}, false},
      {u"HHMenuBar", {0, 294, 240, 320}, true},
  };
  for (const auto& e : expected) {
    const auto info = window(e.class_name);
    const std::string name = ppc::kernel::to_utf8(e.class_name);
    EXPECT_TRUE(info.visible) << name;
    EXPECT_EQ(info.rect.left, e.rect.left) << name;
    EXPECT_EQ(info.rect.top, e.rect.top) << name;
    EXPECT_EQ(info.rect.right, e.rect.right) << name;
    EXPECT_EQ(info.rect.bottom, e.rect.bottom) << name;
    EXPECT_EQ((info.ex_style & WS_EX_NOACTIVATE) != 0, e.no_activate) << name;
  }
  EXPECT_EQ(foreground_class(), u"DesktopExplorerWindow");
  const ppc::gdi::Surface shot = ppc::test::screen(*device_);
  EXPECT_EQ(shot.pixel(120, 160), 0xFFFFFFu);  // the Today screen's background
  EXPECT_NE(shot.pixel(120, 2), shot.pixel(120, 300));
}

TEST_F(BarsTest, TapsOnTheBarsLeaveTheForegroundWhereItWas) {
  const struct {
    const char* what;
    int x, y;
  } taps[] = {{"the title", 100, 12},
              {"the clock", 200, 12},
              {"the menu bar", 40, 306},
              {"the icon area", 230, 306}};
  // (The volume icon opens its popup and the Start flag its menu, which do take the foreground.)
  for (const auto& tap : taps) {
    wm().tap(tap.x, tap.y);
    settle();
    EXPECT_EQ(foreground_class(), u"DesktopExplorerWindow") << tap.what;
  }
  WindowProgram program(*device_, {u"Notes", true});
  ASSERT_EQ(wm().foreground_window(), program.window());
  for (const auto& tap : taps) {
    wm().tap(tap.x, tap.y);
    settle();
    EXPECT_EQ(wm().foreground_window(), program.window()) << tap.what;
  }
  // The bars' procedures had the taps: the stylus went down on them.
  const auto downs = device_->trace().events_of("stylus.down");
  ASSERT_EQ(downs.size(), 8u);
  EXPECT_EQ(downs[1].field("class"), "HHTaskBar");
  EXPECT_EQ(downs[2].field("class"), "HHMenuBar");
}

TEST_F(BarsTest, TheTitleFollowsTheForegroundWindow) {
  const ppc::gdi::Rect title = ppc::shell::layout::title_area(240);
  const auto with_today = pixels(title);
  WindowProgram program(*device_, {u"Notes", true});
  const auto with_notes = pixels(title);
  EXPECT_NE(with_notes, with_today);
  // A new title is shown at once.
  ppc::test::run_in_process(
      *device_, [&]() -> DWORD { return SetWindowTextW(program.window(), u"Calendar") ? 0 : 1; });
  const auto with_calendar = pixels(title);
  EXPECT_NE(with_calendar, with_notes);
  // With the Today screen in front again, the bar reads as it did.
  ASSERT_TRUE(wm().post_close(program.window()));
  settle();
  EXPECT_EQ(foreground_class(), u"DesktopExplorerWindow");
  EXPECT_EQ(pixels(title), with_today);
}

TEST_F(BarsTest, TheOkButtonShowsForAWindowThatAsksAndSendsTheTitleBarCommand) {
  const ppc::gdi::Rect ok = ppc::shell::layout::ok_button(240);
  const auto without = pixels(ok);
  WindowProgram plain(*device_, {u"Plain", true});
  EXPECT_EQ(pixels(ok), without);
  wm().tap(ok.left + ok.width() / 2, ok.top + ok.height() / 2);
  settle();
  EXPECT_TRUE(plain.received().empty());

  WindowProgram dialog(*device_, {u"Profiles", true, true});
  ASSERT_EQ(wm().foreground_window(), dialog.window());
  EXPECT_NE(pixels(ok), without);
  wm().tap(ok.left + ok.width() / 2, ok.top + ok.height() / 2);
  settle();
  EXPECT_EQ(dialog.received(), (std::vector<Received>{{WM_COMMAND, PPC_OK_BUTTON_COMMAND, 0}}));
  EXPECT_EQ(wm().foreground_window(), dialog.window());

  // Hidden again on request.
  ppc::test::run_in_process(
      *device_, [&]() -> DWORD { return SHDoneButton(dialog.window(), SHDB_HIDE) ? 0 : 1; });
  EXPECT_EQ(pixels(ok), without);
}

TEST_F(BarsTest, TheVolumeIconSitsWhereProgramsTapIt) {
  // Programs reach the volume icon with a down and an up at (screen width - 72, 10) of the bar.
  const ppc::gdi::Rect volume = ppc::shell::layout::volume_icon(240);
  EXPECT_TRUE(ppc::shell::layout::volume_hit_area(240).contains({240 - 72, 10}));
  EXPECT_EQ(volume.left, 240 - 72);
  // It is drawn there: white speaker pixels on the blue bar.
  const auto area = pixels(volume);
  EXPECT_NE(std::find(area.begin(), area.end(), 0xFFFFFFu), area.end());
  const HWND bar = wm().find_window(u"HHTaskBar");
  const DWORD answer = ppc::test::run_in_process(*device_, [&]() -> DWORD {
    const LPARAM point = MAKELPARAM(240 - 72, 10);
    SendMessageW(bar, WM_LBUTTONDOWN, 0, point);
    SendMessageW(bar, WM_LBUTTONUP, 0, point);
    return IsWindow(bar) ? 0 : 1;
  });
  EXPECT_EQ(answer, 0u);
  // The tap opened the volume popup in front.
  auto front = wm().info(wm().foreground_window());
  ASSERT_TRUE(front);
  EXPECT_EQ(front->class_name, u"Dialog");
  EXPECT_EQ(front->title, u"Volume");
}

TEST_F(BarsTest, TheClockMovesOnWithTheMinutes) {
  // The device boots at 7:00:00 local time.
  const ppc::gdi::Rect clock = ppc::shell::layout::clock_area(240);
  const auto at_boot = pixels(clock);
  ASSERT_TRUE(device_->run_for(50'000).ok());
  EXPECT_EQ(pixels(clock), at_boot);
  ASSERT_TRUE(device_->run_for(20'000).ok());
  const auto a_minute_on = pixels(clock);
  EXPECT_NE(a_minute_on, at_boot);
  ASSERT_TRUE(device_->run_for(60'000).ok());
  EXPECT_NE(pixels(clock), a_minute_on);
}

TEST_F(BarsTest, ARotatedScreenLaysTheBarsOutAgain) {
  ppc::shell::set_screen_orientation(*device_, ppc::gdi::ScreenOrientation::Landscape);
  settle();
  const Placed expected[] = {
      {u"HHTaskBar", {0, 0, 320, 26}, true},
      {u"DesktopExplorerWindow", {0, 26, 320, 214}, false},
      {u"HHMenuBar", {0, 214, 320, 240}, true},
  };
  for (const auto& e : expected) {
    const auto info = window(e.class_name);
    const std::string name = ppc::kernel::to_utf8(e.class_name);
    EXPECT_EQ(info.rect.left, e.rect.left) << name;
    EXPECT_EQ(info.rect.top, e.rect.top) << name;
    EXPECT_EQ(info.rect.right, e.rect.right) << name;
    EXPECT_EQ(info.rect.bottom, e.rect.bottom) << name;
  }
  const ppc::gdi::Surface shot = ppc::test::screen(*device_);
  ASSERT_EQ(shot.size(), (ppc::gdi::Size{320, 240}));
  EXPECT_EQ(shot.pixel(160, 120), 0xFFFFFFu);
  EXPECT_EQ(shot.pixel(319, 2), shot.pixel(0, 2));  // the bar's gradient reaches the new edge
  EXPECT_EQ(shot.pixel(319, 230), shot.pixel(100, 230));
}
