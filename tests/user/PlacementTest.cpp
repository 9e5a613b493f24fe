// Showing, moving and sizing windows (with their messages), client areas and coordinates,
// z-order, hit testing and visible regions.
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

// The class name is fixed, so a test must register "Place" in its process before it calls this.
HWND make(const char16_t* title, DWORD style, int x, int y, int w, int h, HWND parent = nullptr,
          DWORD ex_style = 0) {
  return CreateWindowExW(ex_style, u"Place", title, style, x, y, w, h, parent, nullptr, nullptr,
                         nullptr);
}

// Sums the rectangles one by one, so the result equals the area of a region only when they do not
// overlap. The cast widens before the multiplication to keep large products from overflowing.
long long area(const std::vector<RECT>& rects) {
  long long total = 0;
  for (const RECT& r : rects)
    total += static_cast<long long>(r.right - r.left) * (r.bottom - r.top);
  return total;
}

}  // namespace

// Each sequence lists only what has arrived since the check before it, so the order of the calls
// in this test matters.
TEST(Placement, ShowMoveSizeAndHideSendThePlatformsSequences) {
  auto device = make_device();
  Recorder recorder;
  recorder.only({WM_SHOWWINDOW, WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED, WM_MOVE, WM_SIZE,
                 WM_ACTIVATE, WM_SETFOCUS, WM_KILLFOCUS});
  run_in_process(*device, [&] {
    register_test_class(u"Place");
    HWND w = make(u"w", 0, 0, 26, 240, 294);
    recorder.clear();

    // ShowWindow returns the earlier visibility, not success, so FALSE is right for a window that
    // was hidden. Activation and focus arrive between the changing and the changed message.
    EXPECT_FALSE(ShowWindow(w, SW_SHOW));
    EXPECT_SEQUENCE(recorder, {
                                  Expect("w", WM_SHOWWINDOW).w(TRUE),
                                  Expect("w", WM_WINDOWPOSCHANGING),
                                  Expect("w", WM_ACTIVATE).w(WA_ACTIVE),
                                  Expect("w", WM_SETFOCUS),
                                  Expect("w", WM_WINDOWPOSCHANGED),
                              });

    EXPECT_TRUE(MoveWindow(w, 10, 40, 100, 120, TRUE));
    EXPECT_SEQUENCE(recorder, {
                                  Expect("w", WM_WINDOWPOSCHANGING),
                                  Expect("w", WM_WINDOWPOSCHANGED),
                                  Expect("w", WM_MOVE).l(MAKELPARAM(10, 40)),
                                  Expect("w", WM_SIZE).w(SIZE_RESTORED).l(MAKELPARAM(100, 120)),
                              });

    // SWP_NOMOVE makes the two zeros meaningless, so the window stays at (10, 40) and no WM_MOVE
    // is sent.
    EXPECT_TRUE(SetWindowPos(w, nullptr, 0, 0, 80, 60, SWP_NOMOVE | SWP_NOZORDER));
    EXPECT_SEQUENCE(recorder, {
                                  Expect("w", WM_WINDOWPOSCHANGING),
                                  Expect("w", WM_WINDOWPOSCHANGED),
                                  Expect("w", WM_SIZE).l(MAKELPARAM(80, 60)),
                              });

    // When hiding, the deactivation and the loss of focus follow WM_WINDOWPOSCHANGED, unlike the
    // order on showing.
    EXPECT_TRUE(ShowWindow(w, SW_HIDE));
    EXPECT_SEQUENCE(recorder, {
                                  Expect("w", WM_SHOWWINDOW).w(FALSE),
                                  Expect("w", WM_WINDOWPOSCHANGING),
                                  Expect("w", WM_WINDOWPOSCHANGED),
                                  Expect("w", WM_ACTIVATE).w(WA_INACTIVE),
                                  Expect("w", WM_KILLFOCUS),
                              });
    EXPECT_EQ(GetForegroundWindow(), nullptr);
    EXPECT_EQ(GetFocus(), nullptr);

    ShowWindow(w, SW_SHOWNA);
    EXPECT_TRUE(IsWindowVisible(w));
    EXPECT_EQ(GetForegroundWindow(), nullptr);  // shown without activation
    ShowWindow(w, SW_MINIMIZE);
    EXPECT_FALSE(IsWindowVisible(w));  // minimizing hides on the handset
    // The window is hidden at this point, so FALSE alone could also be the answer to a valid
    // command. Clearing the error first shows that the refusal of 77 set it.
    SetLastError(0);
    EXPECT_FALSE(ShowWindow(w, 77));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    return DWORD{0};
  });
}

TEST(Placement, WindowPosChangingMayAdjustTheRequest) {
  auto device = make_device();
  run_in_process(*device, [] {
    register_test_class(u"Clamp", [](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
      if (m == WM_WINDOWPOSCHANGING) {
        // lParam points at the request itself, so a change made here is what gets applied. A width
        // of 200 becomes 50, while the height of 30 passes through.
        auto* pos = reinterpret_cast<WINDOWPOS*>(lp);
        pos->cx = std::min(pos->cx, 50);
      }
      return DefWindowProcW(w, m, wp, lp);
    });
    HWND w =
        CreateWindowExW(0, u"Clamp", u"c", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    MoveWindow(w, 5, 5, 200, 30, FALSE);
    RECT r;
    GetWindowRect(w, &r);
    EXPECT_EQ(r.right - r.left, 50);
    EXPECT_EQ(r.bottom - r.top, 30);
    return DWORD{0};
  });
}

TEST(Placement, FramesShrinkTheClientAreaAndCoordinatesMapThroughParents) {
  auto device = make_device();
  Recorder recorder;
  recorder.only({WM_MOVE, WM_SIZE});
  run_in_process(*device, [&] {
    register_test_class(u"Place");
    // The border takes one pixel on each side: 200 becomes a client size of 198, and the client
    // corner moves from (10, 30) to (11, 31), which is what WM_MOVE reports.
    HWND top = make(u"top", WS_VISIBLE | WS_BORDER, 10, 30, 200, 200);
    // Placed relative to the parent's client area. WM_MOVE reports the child's own client corner
    // there, so its border makes (20, 25) into (21, 26).
    HWND child = make(u"child", WS_CHILD | WS_VISIBLE | WS_BORDER, 20, 25, 60, 40, top);
    HWND plain = make(u"plain", WS_CHILD | WS_VISIBLE, 100, 100, 30, 30, top);
    EXPECT_SEQUENCE(recorder, {
                                  Expect("top", WM_SIZE).l(MAKELPARAM(198, 198)),
                                  Expect("top", WM_MOVE).l(MAKELPARAM(11, 31)),
                                  Expect("child", WM_SIZE).l(MAKELPARAM(58, 38)),
                                  Expect("child", WM_MOVE).l(MAKELPARAM(21, 26)),
                                  Expect("plain", WM_SIZE).l(MAKELPARAM(30, 30)),
                                  Expect("plain", WM_MOVE).l(MAKELPARAM(100, 100)),
                              });
    RECT r;
    GetClientRect(child, &r);
    EXPECT_EQ(r.right, 58);
    EXPECT_EQ(r.bottom, 38);
    GetWindowRect(child, &r);
    EXPECT_EQ(r.left, 31);  // 10 + 1 (top's frame) + 20
    EXPECT_EQ(r.top, 56);   // 30 + 1 + 25
    POINT p{0, 0};
    // The child's window corner is (31, 56) on the screen and its border adds one more, giving
    // (32, 57).
    ClientToScreen(child, &p);
    EXPECT_EQ(p.x, 32);
    EXPECT_EQ(p.y, 57);
    // The client area of plain starts at (11 + 100, 31 + 100) = (111, 131), so the point becomes
    // (-79, -74).
    ScreenToClient(plain, &p);
    EXPECT_EQ(p.x, 32 - 111);
    EXPECT_EQ(p.y, 57 - 131);
    POINT points[2] = {{0, 0}, {5, 5}};
    // The points are converted in place, and the return value packs the shift, x in the low word
    // and y in the high one. Both are negative here, so the words must be read as signed shorts.
    const int offset = MapWindowPoints(child, plain, points, 2);
    EXPECT_EQ(points[1].x, 5 + 32 - 111);
    EXPECT_EQ(static_cast<short>(LOWORD(offset)), 32 - 111);
    EXPECT_EQ(static_cast<short>(HIWORD(offset)), 57 - 131);
    return DWORD{0};
  });
}

TEST(Placement, VisibilityNeedsEveryParentAndEnablingSendsWmEnable) {
  auto device = make_device();
  Recorder recorder;
  recorder.only({WM_ENABLE});
  run_in_process(*device, [&] {
    register_test_class(u"Place");
    HWND top = make(u"top", 0, 0, 26, 100, 100);
    HWND child = make(u"child", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, top);
    // The child has WS_VISIBLE itself, but a window counts as visible only when its parents are
    // shown too.
    EXPECT_FALSE(IsWindowVisible(child));
    ShowWindow(top, SW_SHOWNA);
    EXPECT_TRUE(IsWindowVisible(child));
    // The return value tells whether the window was disabled before the call, not whether the call
    // succeeded.
    EXPECT_FALSE(EnableWindow(child, FALSE));  // was enabled
    EXPECT_FALSE(IsWindowEnabled(child));
    EXPECT_TRUE(EnableWindow(child, FALSE));  // was disabled already: no message
    EXPECT_TRUE(EnableWindow(child, TRUE));
    // Three calls lead to two messages, because disabling a window that is already disabled
    // changes nothing.
    EXPECT_SEQUENCE(recorder,
                    {Expect("child", WM_ENABLE).w(FALSE), Expect("child", WM_ENABLE).w(TRUE)});
    return DWORD{0};
  });
}

TEST(Placement, ZOrderKeepsTopmostWindowsAboveTheRest) {
  auto device = make_device();
  run_in_process(*device, [] {
    register_test_class(u"Place");
    HWND bar = make(u"bar", WS_VISIBLE, 0, 0, 240, 26, nullptr, WS_EX_TOPMOST | WS_EX_NOACTIVATE);
    HWND a = make(u"a", WS_VISIBLE, 0, 26, 240, 294);
    // Created after a, so it goes above a but still below the topmost bar. From the top the order
    // is bar, b, a.
    HWND b = make(u"b", WS_VISIBLE, 0, 26, 240, 294);
    EXPECT_EQ(GetWindow(a, GW_HWNDFIRST), bar);
    EXPECT_EQ(GetWindow(bar, GW_HWNDNEXT), b);
    EXPECT_EQ(GetWindow(b, GW_HWNDNEXT), a);
    EXPECT_EQ(GetWindow(a, GW_HWNDPREV), b);
    // The flags make the zero position and size ignored, so only the order changes, to bar, a, b.
    SetWindowPos(b, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    EXPECT_EQ(GetWindow(bar, GW_HWNDNEXT), a);
    EXPECT_EQ(GetWindow(a, GW_HWNDLAST), b);
    // Raises b to the top of the ordinary windows and also activates it, as the foreground check
    // shows. The order is now bar, b, a.
    BringWindowToTop(b);
    EXPECT_EQ(GetWindow(bar, GW_HWNDNEXT), b);  // not above the topmost bar
    EXPECT_EQ(GetForegroundWindow(), b);
    // Joining the topmost group puts a above the bar as well, and the extended style gains the
    // matching bit.
    SetWindowPos(a, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    EXPECT_EQ(GetWindow(b, GW_HWNDFIRST), a);
    EXPECT_TRUE(GetWindowLongW(a, GWL_EXSTYLE) & WS_EX_TOPMOST);
    return DWORD{0};
  });
}

TEST(Placement, HitTestingFindsTheDeepestShownEnabledWindow) {
  auto device = make_device();
  run_in_process(*device, [] {
    register_test_class(u"Place");
    HWND top = make(u"top", WS_VISIBLE, 0, 26, 240, 294);
    // Its corner on the screen is (10, 36). The button therefore covers x 15 to 34 and y 41 to 60,
    // the hidden child starts at (60, 86) and the disabled one at (80, 106).
    HWND panel = make(u"panel", WS_CHILD | WS_VISIBLE, 10, 10, 100, 100, top);
    HWND button = make(u"button", WS_CHILD | WS_VISIBLE, 5, 5, 20, 20, panel);
    HWND hidden = make(u"hidden", WS_CHILD, 50, 50, 20, 20, panel);
    HWND disabled = make(u"disabled", WS_CHILD | WS_VISIBLE | WS_DISABLED, 70, 70, 20, 20, panel);
    EXPECT_EQ(WindowFromPoint({16, 42}), button);
    EXPECT_EQ(WindowFromPoint({61, 87}), panel);   // the hidden child is not there
    EXPECT_EQ(WindowFromPoint({81, 107}), panel);  // nor the disabled one
    EXPECT_EQ(WindowFromPoint({200, 300}), top);
    // Row 5 lies above the top window, which starts at 26, so the desktop itself is found.
    EXPECT_EQ(WindowFromPoint({200, 5}), GetDesktopWindow());
    // ChildWindowFromPoint looks one level down, hidden and disabled children included.
    EXPECT_EQ(ChildWindowFromPoint(panel, {55, 55}), hidden);
    EXPECT_EQ(ChildWindowFromPoint(panel, {75, 75}), disabled);
    // A point inside the parent but in none of its children gives the parent. One outside it, such
    // as x = 150 in a panel 100 wide, gives null.
    EXPECT_EQ(ChildWindowFromPoint(panel, {99, 1}), panel);
    EXPECT_EQ(ChildWindowFromPoint(panel, {150, 1}), nullptr);
    return DWORD{0};
  });
}

TEST(Placement, VisibleRegionLeavesOutWindowsAboveAndChildren) {
  auto device = make_device();
  DWORD pid = device->spawn(u"\\Windows\\regions.exe", u"", [] {
    register_test_class(u"Place");
    HWND lower = make(u"lower", WS_VISIBLE, 0, 26, 200, 200);
    make(u"child", WS_CHILD | WS_VISIBLE, 0, 0, 50, 50, lower);
    make(u"upper", WS_VISIBLE, 100, 126, 100, 100);
    return static_cast<DWORD>(ppc::test::run_message_loop());
  });
  ASSERT_TRUE(device->run_for(10).ok());
  auto& wm = device->windows();
  const HWND lower = wm.find_window(u"Place", u"lower");
  const HWND upper = wm.find_window(u"Place", u"upper");
  ASSERT_TRUE(lower && upper);
  // Nothing lies above this window and it has no children, so its whole area is visible.
  EXPECT_EQ(area(wm.visible_region(upper, true)), 100 * 100);
  // The child covers (0, 26) to (50, 76) and does not touch the upper window, so both areas are
  // subtracted in full: 40000 - 10000 - 2500 = 27500.
  EXPECT_EQ(area(wm.visible_region(lower, true)), 200 * 200 - 100 * 100 - 50 * 50);
  for (const RECT& r : wm.visible_region(lower, true)) {
    // Tests for overlap with the upper window, which spans x 100 to 200 and y 126 to 226. Touching
    // an edge does not count. This catches a region that has the right area in the wrong place.
    EXPECT_FALSE(r.left < 200 && r.right > 100 && r.top < 226 && r.bottom > 126);
  }
  (void)pid;
}

TEST(Placement, ScreenMetricsFollowTheRotatedDisplay) {
  auto device = make_device();
  DWORD size = run_in_process(*device, [] {
    // Packs both sizes into the single number a process can return: 240 * 1000 + 320 = 240320.
    return static_cast<DWORD>(GetSystemMetrics(SM_CXSCREEN) * 1000 + GetSystemMetrics(SM_CYSCREEN));
  });
  EXPECT_EQ(size, 240'320u);
  device->windows().set_screen_size(320, 240);
  size = run_in_process(*device, [] {
    register_test_class(u"Place");
    // With default position and size the window has to reach the right and bottom edges of the
    // rotated screen, 320 and 240, and not those of the earlier size.
    HWND w = CreateWindowExW(0, u"Place", u"full", 0, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                             CW_USEDEFAULT, nullptr, nullptr, nullptr, nullptr);
    RECT r;
    GetWindowRect(w, &r);
    EXPECT_EQ(r.right, 320);
    EXPECT_EQ(r.bottom, 240);
    return static_cast<DWORD>(GetSystemMetrics(SM_CXSCREEN) * 1000 + GetSystemMetrics(SM_CYSCREEN));
  });
  EXPECT_EQ(size, 320'240u);
}
