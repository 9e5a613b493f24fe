// Invalidation and painting: when WM_PAINT comes and when not, what BeginPaint validates and
// erases, and the pixels that land on the screen through window DCs clipped to what is visible.
#include <gtest/gtest.h>

#include "UserTestSupport.h"
#include "gdi/Gdi.h"
#include "kernel/Current.h"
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

constexpr ppc::gdi::Rgb kRed = ppc::gdi::make_rgb(255, 0, 0);
constexpr ppc::gdi::Rgb kBlue = ppc::gdi::make_rgb(0, 0, 255);
constexpr ppc::gdi::Rgb kGreen = ppc::gdi::make_rgb(0, 255, 0);

// Without a procedure the class uses the recorder's. The brush is not deleted here, because the
// class keeps it to erase the backgrounds of its windows.
void register_coloured(const char16_t* name, COLORREF colour, WNDPROC procedure = nullptr) {
  WNDCLASSW wc{};
  wc.lpfnWndProc = procedure ? procedure : &Recorder::procedure;
  wc.hbrBackground = CreateSolidBrush(colour);
  wc.lpszClassName = name;
  RegisterClassW(&wc);
}

HWND make(const char16_t* cls, const char16_t* title, DWORD style, int x, int y, int w, int h,
          HWND parent = nullptr) {
  return CreateWindowExW(0, cls, title, style, x, y, w, h, parent, nullptr, nullptr, nullptr);
}

// Takes screen coordinates, not client ones, and makes a fresh screenshot on each call, so it
// shows the screen as it is at that moment.
ppc::gdi::Rgb pixel(ppc::kernel::Device& device, int x, int y) {
  return device.gdi().screenshot().pixel(x, y);
}

}  // namespace

// Two overlapping invalidations must merge into one WM_PAINT whose rectangle bounds both: (10, 20,
// 30, 40) and (25, 35, 50, 60) give (10, 20, 50, 60).
TEST(Painting, InvalidWindowGetsOnePaintWithEraseAndBeginPaintValidates) {
  auto device = make_device();
  Recorder recorder;
  recorder.only({WM_PAINT, WM_ERASEBKGND});
  // Static so that the window procedure, a lambda without captures, can fill it for the checks
  // that follow.
  static PAINTSTRUCT seen;
  run_in_process(*device, [&] {
    register_test_class(u"Painter", [](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
      // Recorded before BeginPaint is called, since BeginPaint sends WM_ERASEBKGND itself. The
      // sequence therefore shows the paint first and the erase nested within it.
      Recorder::current().record(w, m, wp, lp);
      if (m == WM_PAINT) {
        BeginPaint(w, &seen);
        EndPaint(w, &seen);
        return 0;
      }
      return DefWindowProcW(w, m, wp, lp);
    });
    HWND w = make(u"Painter", u"w", WS_VISIBLE, 0, 26, 240, 294);
    pump();
    recorder.clear();
    MSG msg;
    // The first paint has validated the window, so nothing is pending before the test invalidates
    // anything.
    EXPECT_FALSE(PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE));
    RECT area{10, 20, 30, 40};
    InvalidateRect(w, &area, TRUE);
    RECT more{25, 35, 50, 60};
    // This call asks for no erase, but the request made by the first one stays in force for the
    // merged area.
    InvalidateRect(w, &more, FALSE);
    RECT update;
    // The last argument FALSE only asks for the rectangle. The area stays invalid, so the WM_PAINT
    // still comes.
    EXPECT_TRUE(GetUpdateRect(w, &update, FALSE));
    EXPECT_EQ(update.left, 10);
    EXPECT_EQ(update.bottom, 60);
    pump();
    EXPECT_FALSE(GetUpdateRect(w, &update, FALSE));
    EXPECT_SEQUENCE(recorder, {Expect("w", WM_PAINT), Expect("w", WM_ERASEBKGND)});
    EXPECT_EQ(seen.rcPaint.left, 10);
    EXPECT_EQ(seen.rcPaint.top, 20);
    EXPECT_EQ(seen.rcPaint.right, 50);
    EXPECT_EQ(seen.rcPaint.bottom, 60);
    EXPECT_FALSE(seen.fErase);  // the default procedure erased with the class brush
    EXPECT_NE(seen.hdc, nullptr);
    // Validated areas ask for nothing.
    InvalidateRect(w, nullptr, FALSE);
    ValidateRect(w, nullptr);
    pump();
    EXPECT_SEQUENCE(recorder, {});
    return DWORD{0};
  });
}

TEST(Painting, DefaultProcedureValidatesAndHiddenOrCoveredWindowsWaitForTheirTurn) {
  auto device = make_device();
  Recorder recorder;
  recorder.only({WM_PAINT});
  run_in_process(*device, [&] {
    register_test_class(u"Plain");
    HWND hidden = make(u"Plain", u"hidden", 0, 0, 26, 100, 100);
    HWND covered = make(u"Plain", u"covered", WS_VISIBLE, 0, 26, 100, 100);
    // Created last, so it lies above the other two and hides them completely.
    make(u"Plain", u"cover", WS_VISIBLE, 0, 26, 240, 294);
    pump();
    recorder.clear();
    InvalidateRect(hidden, nullptr, TRUE);
    InvalidateRect(covered, nullptr, TRUE);
    // Neither window has a visible pixel, one being hidden and the other covered, so their
    // invalidations bring no paint yet.
    pump();
    EXPECT_SEQUENCE(recorder, {});
    ShowWindow(hidden, SW_SHOWNA);  // shown, but under the cover
    pump();
    EXPECT_SEQUENCE(recorder, {});
    // Raising the window exposes it, and now its paint comes. The covered window stays underneath
    // and still gets none.
    BringWindowToTop(hidden);
    pump();
    EXPECT_SEQUENCE(recorder, {Expect("hidden", WM_PAINT)});
    // UpdateWindow paints now rather than when the queue is empty.
    RECT area{0, 0, 10, 10};
    InvalidateRect(hidden, &area, FALSE);
    PostMessageW(hidden, WM_APP, 0, 0);
    // WM_PAINT goes straight to the procedure although WM_APP is still queued. The recorder keeps
    // only WM_PAINT, so the posted message does not show in the sequence.
    UpdateWindow(hidden);
    EXPECT_SEQUENCE(recorder, {Expect("hidden", WM_PAINT)});
    pump();
    return DWORD{0};
  });
}

TEST(Painting, BackgroundsLandOnTheScreenClippedByWindowsAbove) {
  auto device = make_device();
  // Spawned with a message loop so that its windows stay on the screen and can repaint while the
  // test looks at the pixels.
  device->spawn(u"\\Windows\\paint.exe", u"", [] {
    register_coloured(u"Red", RGB(255, 0, 0));
    register_coloured(u"Blue", RGB(0, 0, 255));
    make(u"Red", u"red", WS_VISIBLE, 0, 26, 240, 294);
    // Created second and so above the red window. It covers x 50 to 149 and y 100 to 199, with its
    // border in column 50.
    make(u"Blue", u"blue", WS_VISIBLE | WS_BORDER, 50, 100, 100, 100);
    return static_cast<DWORD>(ppc::test::run_message_loop());
  });
  ASSERT_TRUE(device->run_for(10).ok());
  EXPECT_EQ(pixel(*device, 10, 40), kRed);
  EXPECT_EQ(pixel(*device, 100, 150), kBlue);
  EXPECT_EQ(pixel(*device, 50, 150), ppc::gdi::kBlack);  // the blue window's frame
  EXPECT_EQ(pixel(*device, 160, 150), kRed);
  EXPECT_EQ(pixel(*device, 10, 10), ppc::gdi::make_rgb(0, 0x80, 0x80));  // the bare desktop
  // Hiding the blue window exposes the red one there, which paints it again.
  auto& wm = device->windows();
  run_in_process(*device, [] {
    ShowWindow(FindWindowW(u"Blue", nullptr), SW_HIDE);
    return DWORD{0};
  });
  // Gives the owning program time to handle the WM_PAINT that the exposed area brings.
  ASSERT_TRUE(device->run_for(10).ok());
  EXPECT_EQ(pixel(*device, 100, 150), kRed);
  EXPECT_EQ(pixel(*device, 50, 150), kRed);
  // The window is still found by its class after hiding, so it was hidden and not destroyed.
  EXPECT_FALSE(wm.info(wm.find_window(u"Blue"))->visible);
}

TEST(Painting, WindowDcsDrawOnlyWhereTheWindowIsVisibleAndFollowIt) {
  auto device = make_device();
  device->spawn(u"\\Windows\\cover.exe", u"", [] {
    register_coloured(u"Blue", RGB(0, 0, 255));
    // Covers x 100 to 239 and y 26 to 125, the upper right part of the window that the other
    // program draws into.
    make(u"Blue", u"cover", WS_VISIBLE, 100, 26, 140, 100);
    return static_cast<DWORD>(ppc::test::run_message_loop());
  });
  ASSERT_TRUE(device->run_for(10).ok());
  run_in_process(*device, [] {
    register_coloured(u"White", RGB(255, 255, 255));
    HWND lower = make(u"White", u"lower", WS_VISIBLE, 0, 26, 240, 294);
    // Keep it under the other program's window.
    SetWindowPos(lower, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    // Finishes the window's own white erase first, so that it cannot come later and wipe out the
    // green.
    pump();
    HDC dc = GetDC(lower);
    EXPECT_NE(dc, nullptr);
    HBRUSH green = CreateSolidBrush(RGB(0, 255, 0));
    RECT all{0, 0, 240, 294};
    // The rectangle names the full client area, but the DC is clipped, so the pixels under the
    // cover keep their blue.
    FillRect(dc, &all, green);
    // The DC follows the window: after a move, (0, 0) is the new client corner.
    MoveWindow(lower, 0, 200, 100, 100, FALSE);
    RECT corner{0, 0, 5, 5};
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    FillRect(dc, &corner, red);
    EXPECT_EQ(ReleaseDC(lower, dc), 1);
    // The first release ended the DC's use, so a second one for the same handle reports 0.
    EXPECT_EQ(ReleaseDC(lower, dc), 0);
    DeleteObject(green);
    DeleteObject(red);
    // Green where the lower window showed, the cover untouched, red at the moved corner.
    ppc::kernel::Device& device = ppc::kernel::current_device();
    EXPECT_EQ(pixel(device, 50, 100), kGreen);
    EXPECT_EQ(pixel(device, 150, 50), kBlue);
    // The window now starts at (0, 200), so this is client point (2, 2), inside the 5 by 5 red
    // corner. Point (7, 207) below is just outside it and keeps the green of the earlier fill.
    EXPECT_EQ(pixel(device, 2, 202), kRed);
    EXPECT_EQ(pixel(device, 7, 207), kGreen);
    return DWORD{0};
  });
}

TEST(Painting, AWindowsDcsGoWithIt) {
  auto device = make_device();
  run_in_process(*device, [] {
    register_test_class(u"Plain");
    HWND w = make(u"Plain", u"w", WS_VISIBLE, 0, 26, 100, 100);
    pump();
    // Counted after the first paint, so that the difference measured later comes from the two DCs
    // alone.
    const std::size_t before = ppc::kernel::current_device().gdi().object_count();
    HDC client = GetDC(w);
    HDC whole = GetWindowDC(w);
    EXPECT_NE(client, nullptr);
    EXPECT_NE(whole, nullptr);
    EXPECT_EQ(ppc::kernel::current_device().gdi().object_count(), before + 2);
    // Neither DC was released, so the count falls back to its start only if destroying the window
    // frees both. The handle is then unknown to ReleaseDC.
    DestroyWindow(w);
    EXPECT_EQ(ppc::kernel::current_device().gdi().object_count(), before);
    EXPECT_EQ(ReleaseDC(w, client), 0);
    return DWORD{0};
  });
}

TEST(Painting, ShowingOrHidingAWindowRepaintsWhatItsChildrenCover) {
  auto device = make_device();
  device->spawn(u"\\Windows\\paint.exe", u"", [] {
    register_coloured(u"Red", RGB(255, 0, 0));
    register_coloured(u"Blue", RGB(0, 0, 255));
    register_coloured(u"Green", RGB(0, 255, 0));
    make(u"Red", u"red", WS_VISIBLE, 0, 26, 240, 294);
    // A hidden parent whose child is marked visible: it shows only with its parent.
    HWND parent = make(u"Blue", u"blue", 0, 40, 80, 160, 160);
    // At client (20, 20) of a parent at (40, 80), the child covers screen x 60 to 119 and y 100 to
    // 159. Point (70, 110) is therefore in the child and (45, 85) in the parent alone.
    make(u"Green", u"green", WS_CHILD | WS_VISIBLE, 20, 20, 60, 60, parent);
    return static_cast<DWORD>(ppc::test::run_message_loop());
  });
  ASSERT_TRUE(device->run_for(10).ok());
  EXPECT_EQ(pixel(*device, 70, 110), kRed);
  // Changes the window from a second process, then runs the device so that the owner can repaint.
  // The assertion leaves only this lambda when it fails, and the test body goes on.
  auto set_shown = [&](int command) {
    run_in_process(*device, [command] {
      ShowWindow(FindWindowW(u"Blue", nullptr), command);
      return DWORD{0};
    });
    ASSERT_TRUE(device->run_for(10).ok());
  };
  set_shown(SW_SHOW);
  EXPECT_EQ(pixel(*device, 70, 110), kGreen);  // the child, painted when its parent showed
  EXPECT_EQ(pixel(*device, 45, 85), kBlue);
  set_shown(SW_HIDE);
  EXPECT_EQ(pixel(*device, 70, 110), kRed);  // where the child was, the window below again
  EXPECT_EQ(pixel(*device, 45, 85), kRed);
}
