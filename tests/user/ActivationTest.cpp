// Activation, foreground and focus: the messages of an activation change, owned pop-ups coming
// along with the low-bit form of SetForegroundWindow, windows that never take activation,
// pop-ups closing when they lose it, and where activation goes when the active window goes.
#include <gtest/gtest.h>

#include <atomic>

#include "UserTestSupport.h"
#include "kernel/Device.h"
#include "support/TestDevice.h"
#include "user/WindowManager.h"

using ppc::test::Expect;
using ppc::test::make_device;
using ppc::test::pump;
using ppc::test::Recorder;
using ppc::test::register_test_class;
using ppc::test::run_in_process;

namespace {

// The destruction messages are included so that a test can check whether activation moves before
// or after a window goes. Creation, painting and the rest are filtered out.
const std::set<UINT> kActivation = {WM_ACTIVATE, WM_SETFOCUS, WM_KILLFOCUS, WM_DESTROY,
                                    WM_NCDESTROY};

// By default a window covers rows 26 to 320 at full width, so windows made this way lie exactly on
// top of each other and their z-order decides which one a tap reaches.
HWND make(const char16_t* cls, const char16_t* title, DWORD style, HWND parent = nullptr,
          DWORD ex_style = 0, int y = 26, int h = 294) {
  return CreateWindowExW(ex_style, cls, title, style, 0, y, 240, h, parent, nullptr, nullptr,
                         nullptr);
}

// Sets bit 0 of the handle as a flag, turning 0x1234 into 0x1235. SetForegroundWindow takes it as
// a request to bring the owned pop-ups along, not as a different window.
HWND with_popups(HWND w) { return reinterpret_cast<HWND>(reinterpret_cast<std::uintptr_t>(w) | 1); }

// Titles from front to back, so the first entry is the topmost window.
std::vector<std::u16string> z_order(ppc::kernel::Device& device) {
  std::vector<std::u16string> out;
  for (const auto& info : device.windows().top_level_windows()) out.push_back(info.title);
  return out;
}

}  // namespace

TEST(Activation, SwitchingBetweenWindowsDeactivatesThenActivates) {
  auto device = make_device();
  Recorder recorder;
  recorder.only(kActivation);
  run_in_process(*device, [&] {
    register_test_class(u"Act");
    HWND a = make(u"Act", u"a", WS_VISIBLE);
    HWND b = make(u"Act", u"b", WS_VISIBLE, nullptr, 0);
    SetForegroundWindow(a);
    // Drops what creating the two windows and the first switch recorded, leaving only the change
    // under test.
    recorder.clear();
    EXPECT_TRUE(SetForegroundWindow(b));
    // The window that loses activation hears of it first and in full, then the new one. In each
    // WM_ACTIVATE the lparam names the other window. The check also empties the recorder, which is
    // why the empty check further down needs no clear().
    EXPECT_SEQUENCE(recorder,
                    {
                        Expect("a", WM_ACTIVATE).w(MAKEWPARAM(WA_INACTIVE, 0)).l_window("b"),
                        Expect("a", WM_KILLFOCUS).w_window("b"),
                        Expect("b", WM_ACTIVATE).w(MAKEWPARAM(WA_ACTIVE, 0)).l_window("a"),
                        Expect("b", WM_SETFOCUS),
                    });
    EXPECT_EQ(GetActiveWindow(), b);
    EXPECT_EQ(GetFocus(), b);
    EXPECT_TRUE(SetForegroundWindow(b));  // already there: nothing is sent
    EXPECT_SEQUENCE(recorder, {});
    return DWORD{0};
  });
  // Ending the program takes its windows without handing activation between them.
  std::vector<std::string> titles;
  for (const auto& e : device->trace().events_of("window.foreground")) {
    titles.push_back(e.field("title"));
    EXPECT_EQ(e.field("class"), "Act");
    EXPECT_FALSE(e.field("pid").empty());
  }
  // The first "a" and "b" come from creation, because a window made visible takes the foreground,
  // and the second pair from the two switches. Neither the repeated call for b nor the end of the
  // program adds an entry.
  EXPECT_EQ(titles, (std::vector<std::string>{"a", "b", "a", "b"}));
}

TEST(Activation, FocusMovesBetweenChildrenWithKillBeforeSet) {
  auto device = make_device();
  Recorder recorder;
  recorder.only({WM_SETFOCUS, WM_KILLFOCUS});
  run_in_process(*device, [&] {
    register_test_class(u"Act");
    HWND main = make(u"Act", u"main", WS_VISIBLE);
    HWND edit = CreateWindowExW(0, u"Act", u"edit", WS_CHILD | WS_VISIBLE, 0, 0, 50, 20, main,
                                nullptr, nullptr, nullptr);
    recorder.clear();
    // SetFocus returns the previous holder, which shows that creating the visible child left the
    // focus on its parent.
    EXPECT_EQ(SetFocus(edit), main);
    EXPECT_EQ(GetFocus(), edit);
    EXPECT_SEQUENCE(recorder, {Expect("main", WM_KILLFOCUS).w_window("edit"),
                               Expect("edit", WM_SETFOCUS).w_window("main")});
    // Disabling the focus window takes the focus away.
    EnableWindow(edit, FALSE);
    // The focus goes to no window at all; it does not fall back to the parent, so the recorder
    // holds a WM_KILLFOCUS without a matching WM_SETFOCUS.
    EXPECT_EQ(GetFocus(), nullptr);
    EXPECT_SEQUENCE(recorder, {Expect("edit", WM_KILLFOCUS)});
    return DWORD{0};
  });
}

TEST(Activation, LowBitFormRaisesOwnedPopupsWithTheWindow) {
  auto device = make_device();
  device->spawn(u"\\Windows\\other.exe", u"", [] {
    register_test_class(u"Other");
    make(u"Other", u"other", WS_VISIBLE);
    return static_cast<DWORD>(ppc::test::run_message_loop());
  });
  // Lets the first program show its window before the second starts. Without this step the
  // starting z-order would not be settled.
  ASSERT_TRUE(device->run_for(10).ok());
  DWORD suite = device->spawn(u"\\Windows\\suite.exe", u"", [] {
    register_test_class(u"Suite");
    HWND main = make(u"Suite", u"main", WS_VISIBLE);
    make(u"Suite", u"popup", WS_POPUP | WS_VISIBLE, main, 0, 100, 100);
    return static_cast<DWORD>(ppc::test::run_message_loop());
  });
  ASSERT_TRUE(device->run_for(10).ok());
  EXPECT_EQ(z_order(*device), (std::vector<std::u16string>{u"popup", u"main", u"other"}));
  auto bring = [&](const char16_t* cls, const char16_t* title, bool popups_too) {
    // The static is declared and then assigned separately on purpose: an initialiser would run on
    // the first call only, and later calls would keep raising that first window. The inner lambda
    // captures nothing and reads both statics.
    static HWND target;
    target = device->windows().find_window(cls, std::u16string_view(title));
    static bool low_bit;
    low_bit = popups_too;
    run_in_process(*device, [] {
      EXPECT_TRUE(SetForegroundWindow(low_bit ? with_popups(target) : target));
      return DWORD{0};
    });
  };
  bring(u"Other", u"other", false);
  // Raising the other program's window leaves the pop-up and its owner in their old order behind
  // it.
  EXPECT_EQ(z_order(*device), (std::vector<std::u16string>{u"other", u"popup", u"main"}));
  bring(u"Suite", u"main", false);
  // With the plain handle only main moves. Its pop-up stays behind the other program's window
  // although main owns it.
  EXPECT_EQ(z_order(*device), (std::vector<std::u16string>{u"main", u"other", u"popup"}));
  bring(u"Suite", u"main", true);
  // With the low bit set the pop-up comes along and ends above its owner, yet the foreground
  // window is main and not the pop-up, as the checks below confirm.
  EXPECT_EQ(z_order(*device), (std::vector<std::u16string>{u"popup", u"main", u"other"}));
  auto& wm = device->windows();
  EXPECT_EQ(wm.foreground_window(), wm.find_window(u"Suite", u"main"));
  const auto last = device->trace().events_of("window.foreground").back();
  EXPECT_EQ(last.field("title"), "main");
  EXPECT_EQ(last.field("pid"), std::to_string(suite));
}

TEST(Activation, NoActivateWindowsNeverTakeActivation) {
  auto device = make_device();
  DWORD pid = device->spawn(u"\\Windows\\shell.exe", u"", [] {
    register_test_class(u"Shell");
    make(u"Shell", u"app", WS_VISIBLE);
    // Covers rows 0 to 25 across the screen. Showing it would normally make it the foreground
    // window, but WS_EX_NOACTIVATE leaves app in front.
    HWND bar = make(u"Shell", u"bar", WS_VISIBLE, nullptr, WS_EX_NOACTIVATE | WS_EX_TOPMOST, 0, 26);
    EXPECT_FALSE(SetForegroundWindow(bar));
    return static_cast<DWORD>(ppc::test::run_message_loop());
  });
  ASSERT_TRUE(device->run_for(10).ok());
  auto& wm = device->windows();
  const HWND app = wm.find_window(u"Shell", u"app");
  EXPECT_EQ(wm.foreground_window(), app);
  // Row 10 lies within the bar, so this checks the tap path as well as the refused
  // SetForegroundWindow call.
  wm.tap(100, 10);  // on the bar
  ASSERT_TRUE(device->run_for(10).ok());
  EXPECT_EQ(wm.foreground_window(), app);
  EXPECT_TRUE(wm.info(app)->visible);
  (void)pid;
}

TEST(Activation, PopupClosesWhenAnotherProgramIsTapped) {
  auto device = make_device();
  Recorder recorder;
  recorder.only(kActivation);
  device->spawn(u"\\Windows\\other.exe", u"", [] {
    register_test_class(u"Other");
    make(u"Other", u"other", WS_VISIBLE);
    return static_cast<DWORD>(ppc::test::run_message_loop());
  });
  ASSERT_TRUE(device->run_for(10).ok());
  device->spawn(u"\\Windows\\menu.exe", u"", [] {
    register_test_class(u"Menu", [](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
      // Recording has to come before DestroyWindow, which sends WM_DESTROY and WM_NCDESTROY from
      // within the call; the other way round they would be logged ahead of the WM_ACTIVATE that
      // caused them.
      Recorder::current().record(w, m, wp, lp);
      if (m == WM_ACTIVATE && LOWORD(wp) == WA_INACTIVE) DestroyWindow(w);
      return DefWindowProcW(w, m, wp, lp);
    });
    // Spans rows 150 to 249, so the tap at row 50 misses it and lands on the other program's
    // window, which starts at row 26.
    make(u"Menu", u"menu", WS_POPUP | WS_VISIBLE, nullptr, 0, 150, 100);
    return static_cast<DWORD>(ppc::test::run_message_loop());
  });
  ASSERT_TRUE(device->run_for(10).ok());
  auto& wm = device->windows();
  ASSERT_NE(wm.find_window(u"Menu"), nullptr);
  EXPECT_EQ(wm.foreground_window(), wm.find_window(u"Menu"));
  // Discards the start-up messages. The other program's window may record messages too, so the
  // check below is limited to those of "menu".
  recorder.clear();
  wm.tap(100, 50);  // on the other program's window, above the menu
  ASSERT_TRUE(device->run_for(10).ok());
  EXPECT_EQ(wm.find_window(u"Menu"), nullptr);
  EXPECT_EQ(wm.foreground_window(), wm.find_window(u"Other"));
  // Its focus notice was still queued when it went, so it may never see it.
  EXPECT_SEQUENCE(recorder,
                  {
                      Expect("menu", WM_ACTIVATE).w(MAKEWPARAM(WA_INACTIVE, 0)).l_window("other"),
                      Expect("menu", WM_KILLFOCUS).maybe(),
                      Expect("menu", WM_DESTROY),
                      Expect("menu", WM_NCDESTROY),
                  },
                  {"menu"});
}

TEST(Activation, DestroyingTheActivePopupActivatesItsOwner) {
  auto device = make_device();
  Recorder recorder;
  recorder.only(kActivation);
  run_in_process(*device, [&] {
    register_test_class(u"Act");
    HWND main = make(u"Act", u"main", WS_VISIBLE);
    // Created between the owner and the pop-up, so it is the next window down when the pop-up
    // goes. Activation must still go to the owner and not simply to the next in z-order.
    make(u"Act", u"unrelated", WS_VISIBLE);
    HWND popup = make(u"Act", u"popup", WS_POPUP | WS_VISIBLE, main, 0, 100, 50);
    EXPECT_EQ(GetForegroundWindow(), popup);
    recorder.clear();
    DestroyWindow(popup);
    // Activation and focus move while the pop-up still exists, so main can be given its handle.
    // WM_DESTROY follows only after main has the focus.
    EXPECT_SEQUENCE(recorder,
                    {
                        Expect("popup", WM_ACTIVATE).w(MAKEWPARAM(WA_INACTIVE, 0)).l_window("main"),
                        Expect("popup", WM_KILLFOCUS).w_window("main"),
                        Expect("main", WM_ACTIVATE).w(MAKEWPARAM(WA_ACTIVE, 0)).l_window("popup"),
                        Expect("main", WM_SETFOCUS),
                        Expect("popup", WM_DESTROY),
                        Expect("popup", WM_NCDESTROY),
                    });
    EXPECT_EQ(GetForegroundWindow(), main);
    EXPECT_EQ(GetFocus(), main);
    return DWORD{0};
  });
}

TEST(Activation, ActivatingABusyProgramsWindowDoesNotWaitForIt) {
  auto device = make_device();
  static std::atomic<DWORD> activated_at{0};
  // A static keeps its value if the test is repeated in one run, so it is reset here.
  activated_at = 0;
  device->spawn(u"\\Windows\\busy.exe", u"", [] {
    register_test_class(u"Busy", [](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
      if (m == WM_ACTIVATE && LOWORD(wp) != WA_INACTIVE) activated_at = GetTickCount();
      return DefWindowProcW(w, m, wp, lp);
    });
    // Style 0 leaves the window hidden, so creating it does not activate it and the first
    // activation is the one requested by the other process.
    make(u"Busy", u"busy", 0);
    // The thread handles no messages during these 5000 ms, so a WM_ACTIVATE meant for it has to
    // wait.
    Sleep(5000);
    return static_cast<DWORD>(ppc::test::run_message_loop());
  });
  ASSERT_TRUE(device->run_for(10).ok());
  DWORD returned_at = run_in_process(*device, [] {
    HWND busy = FindWindowW(u"Busy", nullptr);
    EXPECT_TRUE(SetForegroundWindow(busy));
    // The foreground changes at once, even though the window has not yet been told.
    EXPECT_EQ(GetForegroundWindow(), busy);
    EXPECT_EQ(GetActiveWindow(), nullptr);  // another thread's
    return GetTickCount();
  });
  // The clock stood at 10 after the run above and has not moved, so SetForegroundWindow did not
  // wait for the sleeping thread.
  EXPECT_EQ(returned_at, 10u);
  ASSERT_TRUE(device->run_for(6000).ok());
  // The message is handled when the sleep ends and the loop starts, at tick 5000. Running on for
  // 6000 from tick 10 takes the clock past that point.
  EXPECT_EQ(activated_at.load(), 5000u);
}

TEST(Activation, CaptureBelongsToItsThreadAndEndsWithANotice) {
  auto device = make_device();
  Recorder recorder;
  recorder.only({WM_CAPTURECHANGED});
  run_in_process(*device, [&] {
    register_test_class(u"Act");
    HWND a = make(u"Act", u"a", WS_VISIBLE);
    HWND b = make(u"Act", u"b", WS_VISIBLE);
    EXPECT_EQ(SetCapture(a), nullptr);
    // SetCapture returns the previous holder, so taking the capture over needs no release in
    // between.
    EXPECT_EQ(SetCapture(b), a);
    EXPECT_EQ(GetCapture(), b);
    EXPECT_TRUE(ReleaseCapture());
    EXPECT_EQ(GetCapture(), nullptr);
    // The notice goes to the window losing the capture, with the new holder in lparam, or null
    // after ReleaseCapture. The window gaining it is told nothing.
    EXPECT_SEQUENCE(recorder, {Expect("a", WM_CAPTURECHANGED).l_window("b"),
                               Expect("b", WM_CAPTURECHANGED).l_window("null")});
    return DWORD{0};
  });
}
