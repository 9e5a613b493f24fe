// Stylus and key input from the driver, and the driver's view of the windows: routing a tap to
// the right child in its client coordinates, capture, disabled windows, double taps, tap
// activation, keys, and closing a window from outside.
#include <gtest/gtest.h>

#include "UserTestSupport.h"
#include "kernel/Device.h"
#include "support/TestDevice.h"
#include "user/WindowManager.h"

using ppc::test::Expect;
using ppc::test::make_device;
using ppc::test::Recorder;
using ppc::test::register_test_class;
using ppc::test::run_in_process;

namespace {

// Activation and focus messages are left out, so the tests can list input alone; a test that needs
// them sets its own filter.
const std::set<UINT> kInput = {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_MOUSEMOVE,
                               WM_KEYDOWN,     WM_KEYUP,     WM_CHAR};

// The screen: a full-screen window "form" (client at 0, 26) holding "panel" at (10, 10) with
// "button" at (5, 5), 20 x 20: the button's client area starts at screen (15, 41).
void make_form(UINT button_class_style, DWORD button_style) {
  // The form and the panel share this class, so the expected sequences tell windows apart by title
  // and not by class.
  register_test_class(u"Form");
  register_test_class(u"Button", nullptr, button_class_style);
  HWND form = CreateWindowExW(0, u"Form", u"form", WS_VISIBLE, 0, 26, 240, 294, nullptr, nullptr,
                              nullptr, nullptr);
  HWND panel = CreateWindowExW(0, u"Form", u"panel", WS_CHILD | WS_VISIBLE, 10, 10, 100, 100, form,
                               nullptr, nullptr, nullptr);
  // For a child window the menu argument is its identifier, here 7.
  CreateWindowExW(0, u"Button", u"button", WS_CHILD | WS_VISIBLE | button_style, 5, 5, 20, 20,
                  panel, reinterpret_cast<HMENU>(7), nullptr, nullptr);
}

// Each test gets a new device and recorder, so window order, clock and focus do not carry over
// from one test to the next.
class InputTest : public ::testing::Test {
 protected:
  // Starts a program showing the form and running its message loop.
  void start(UINT button_class_style = 0, DWORD button_style = 0) {
    // The process body captures nothing and reads these statics, so they are assigned on every
    // start() and before the spawn.
    static UINT class_style;
    static DWORD style;
    class_style = button_class_style;
    style = button_style;
    recorder_.only(kInput);
    pid_ = device_->spawn(u"\\Windows\\form.exe", u"", [] {
      make_form(class_style, style);
      return static_cast<DWORD>(ppc::test::run_message_loop());
    });
    ASSERT_TRUE(device_->run_for(10).ok());
  }
  // Moves the device's clock on by 10 as well as handling the queued input, which counts in tests
  // that depend on the time between taps.
  void settle() { ASSERT_TRUE(device_->run_for(10).ok()); }
  ppc::user::WindowManager& wm() { return device_->windows(); }

  std::unique_ptr<ppc::kernel::Device> device_ = make_device();
  Recorder recorder_;
  DWORD pid_ = 0;
};

}  // namespace

TEST_F(InputTest, TapReachesTheDeepestChildInItsClientCoordinates) {
  start();
  // The button's client area starts at (15, 41), so the tap arrives as (20 - 15, 50 - 41) = (5,
  // 9).
  wm().tap(20, 50);
  settle();
  EXPECT_SEQUENCE(recorder_, {
                                 Expect("button", WM_LBUTTONDOWN).w(MK_LBUTTON).l(MAKELPARAM(5, 9)),
                                 Expect("button", WM_LBUTTONUP).w(0).l(MAKELPARAM(5, 9)),
                             });
  // The panel starts at screen (10, 36), which gives (100 - 10, 100 - 36) = (90, 64).
  wm().tap(100, 100);  // the panel, outside the button
  settle();
  EXPECT_SEQUENCE(recorder_, {
                                 Expect("panel", WM_LBUTTONDOWN).l(MAKELPARAM(90, 64)),
                                 Expect("panel", WM_LBUTTONUP).l(MAKELPARAM(90, 64)),
                             });
  // The trace notes one entry per tap with the class of the window hit, separately from what the
  // recorder saw.
  const auto downs = device_->trace().events_of("stylus.down");
  ASSERT_EQ(downs.size(), 2u);
  EXPECT_EQ(downs[0].field("class"), "Button");
}

TEST_F(InputTest, DisabledChildLetsThePanelHaveTheTap) {
  start(0, WS_DISABLED);
  // The same point as in the previous test now counts from the panel's origin: (20 - 10, 50 - 36)
  // = (10, 14).
  wm().tap(20, 50);
  settle();
  EXPECT_SEQUENCE(recorder_, {
                                 Expect("panel", WM_LBUTTONDOWN).l(MAKELPARAM(10, 14)),
                                 Expect("panel", WM_LBUTTONUP).l(MAKELPARAM(10, 14)),
                             });
}

TEST_F(InputTest, CaptureGetsTheStylusWhereverItGoes) {
  static HWND captured;
  captured = nullptr;
  // This test spawns its own program and does not call start(), so it has to set the filter
  // itself.
  recorder_.only(kInput);
  device_->spawn(u"\\Windows\\capture.exe", u"", [] {
    register_test_class(u"Grabber", [](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
      Recorder::current().record(w, m, wp, lp);
      if (m == WM_LBUTTONDOWN) {
        SetCapture(w);
        captured = GetCapture();
      }
      if (m == WM_LBUTTONUP) ReleaseCapture();
      return DefWindowProcW(w, m, wp, lp);
    });
    // Covers (20, 60) up to (69, 109), so the later moves lie far outside and can reach it only
    // through the capture.
    CreateWindowExW(0, u"Grabber", u"grabber", WS_VISIBLE, 20, 60, 50, 50, nullptr, nullptr,
                    nullptr, nullptr);
    return static_cast<DWORD>(ppc::test::run_message_loop());
  });
  ASSERT_TRUE(device_->run_for(10).ok());
  wm().stylus_down(30, 70);
  // The window takes the capture while handling the press, so that must be done before the stylus
  // moves away.
  settle();
  // No settle between the two moves, so a single WM_MOUSEMOVE arrives with the last position: (210
  // - 20, 305 - 60) = (190, 245).
  wm().stylus_move(200, 300);
  wm().stylus_move(210, 305);  // moves coalesce while nobody looks
  wm().stylus_up(210, 305);
  settle();
  wm().tap(200, 300);  // capture has ended: the desktop is there
  settle();
  EXPECT_SEQUENCE(recorder_,
                  {
                      Expect("grabber", WM_LBUTTONDOWN).l(MAKELPARAM(10, 10)),
                      Expect("grabber", WM_MOUSEMOVE).w(MK_LBUTTON).l(MAKELPARAM(190, 245)),
                      Expect("grabber", WM_LBUTTONUP).l(MAKELPARAM(190, 245)),
                  });
  EXPECT_NE(captured, nullptr);
}

TEST_F(InputTest, SecondQuickTapOnADoubleTapClassIsADoubleClick) {
  // Without CS_DBLCLKS the class would get a plain WM_LBUTTONDOWN for the second tap as well.
  start(CS_DBLCLKS);
  wm().tap(20, 50);
  ASSERT_TRUE(device_->run_for(200).ok());
  // Comes 200 after the first and one pixel away, which still counts as the same spot. The double
  // click replaces the second WM_LBUTTONDOWN, at (21 - 15, 51 - 41) = (6, 10).
  wm().tap(21, 51);
  ASSERT_TRUE(device_->run_for(200).ok());
  wm().tap(21, 51);  // a third tap starts over
  ASSERT_TRUE(device_->run_for(600).ok());
  wm().tap(21, 51);  // too late for a double tap
  settle();
  EXPECT_SEQUENCE(recorder_,
                  {
                      Expect("button", WM_LBUTTONDOWN),
                      Expect("button", WM_LBUTTONUP),
                      Expect("button", WM_LBUTTONDBLCLK).w(MK_LBUTTON).l(MAKELPARAM(6, 10)),
                      Expect("button", WM_LBUTTONUP),
                      Expect("button", WM_LBUTTONDOWN),
                      Expect("button", WM_LBUTTONUP),
                      Expect("button", WM_LBUTTONDOWN),
                      Expect("button", WM_LBUTTONUP),
                  });
}

TEST_F(InputTest, TapOnAnInactiveWindowActivatesItFirst) {
  start();
  // A second program's window covers the lower half and is in front.
  device_->spawn(u"\\Windows\\cover.exe", u"", [] {
    register_test_class(u"Cover");
    // Covers rows 200 to 319 only, so the tap at row 50 goes to the form behind.
    CreateWindowExW(0, u"Cover", u"cover", WS_VISIBLE, 0, 200, 240, 120, nullptr, nullptr, nullptr,
                    nullptr);
    return static_cast<DWORD>(ppc::test::run_message_loop());
  });
  settle();
  EXPECT_EQ(wm().foreground_window(), wm().find_window(u"Cover"));
  // Replaces the filter set by start(), which would have dropped WM_ACTIVATE.
  recorder_.only({WM_ACTIVATE, WM_LBUTTONDOWN, WM_LBUTTONUP});
  wm().tap(20, 50);
  settle();
  // Activation goes to the top-level form although the button was tapped, and reaches it before
  // the button's press, with WA_CLICKACTIVE to mark a tap as the cause.
  EXPECT_EQ(wm().foreground_window(), wm().find_window(u"Form"));
  EXPECT_SEQUENCE(
      recorder_,
      {
          Expect("form", WM_ACTIVATE).w(MAKEWPARAM(WA_CLICKACTIVE, 0)).l_window("cover"),
          Expect("button", WM_LBUTTONDOWN),
          Expect("button", WM_LBUTTONUP),
      },
      {"form", "button"});
}

TEST_F(InputTest, DisabledTopLevelWindowSwallowsTheTap) {
  start();
  run_in_process(*device_, [] {
    EnableWindow(FindWindowW(u"Form", nullptr), FALSE);
    return DWORD{0};
  });
  // The button itself is still enabled, but a disabled top-level window keeps the tap from its
  // children. A disabled child, by contrast, passes it to its parent.
  wm().tap(20, 50);
  settle();
  EXPECT_SEQUENCE(recorder_, {});
}

TEST_F(InputTest, KeysGoToTheFocusWindowAndTranslateIntoCharacters) {
  start();
  // 'A' is a virtual key code; with no shift held it translates to the character 'a', which
  // arrives between the key's down and up.
  wm().key_down('A');
  wm().key_up('A');
  // Delivers characters only, with their case kept and no key messages around them. They go to the
  // form because no child was given the focus.
  wm().type_text(u"Hi");
  settle();
  EXPECT_SEQUENCE(recorder_, {
                                 Expect("form", WM_KEYDOWN).w('A'),
                                 Expect("form", WM_CHAR).w('a'),
                                 Expect("form", WM_KEYUP).w('A'),
                                 Expect("form", WM_CHAR).w('H'),
                                 Expect("form", WM_CHAR).w('i'),
                             });
}

TEST_F(InputTest, DriverSeesWindowsAndClosesThemFromOutside) {
  start();
  const HWND form = wm().find_window(u"form");  // classes match ignoring case
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(wm().find_window(u"Form", u"form"), form);
  EXPECT_EQ(wm().find_window(u"Form", u"nothing"), nullptr);
  const auto info = wm().info(form);
  ASSERT_TRUE(info);
  EXPECT_TRUE(info->visible);
  EXPECT_EQ(info->process_id, pid_);
  EXPECT_EQ(info->title, u"form");
  EXPECT_EQ(info->rect.top, 26);
  // The rectangle holds edges, so bottom is 26 + 294 = 320, while describe() below prints x, y,
  // width and height.
  EXPECT_EQ(info->rect.bottom, 320);
  const std::string tree = wm().describe();
  EXPECT_NE(tree.find("\"Form\" \"form\" 0,26,240,294 foreground"), std::string::npos) << tree;
  // Children are indented under their parents.
  EXPECT_NE(tree.find("\n    0x"), std::string::npos) << tree;
  // Children are printed in screen coordinates too: 0 + 10 + 5 = 15 across and 26 + 10 + 5 = 41
  // down.
  EXPECT_NE(tree.find("\"Button\" \"button\" 15,41,20,20 pid"), std::string::npos) << tree;
  // The close is only queued here, so the window goes during settle(). After that the old handle
  // gives no info, and a second close reports false.
  EXPECT_TRUE(wm().post_close(form));
  settle();
  EXPECT_EQ(wm().find_window(u"Form"), nullptr);
  EXPECT_FALSE(wm().info(form));
  EXPECT_FALSE(wm().post_close(form));
}
