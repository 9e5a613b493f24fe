// A window that paints its whole client area on every WM_PAINT changes only the pixels of its
// update region: the device context of BeginPaint is clipped to it, whatever the window draws.
#include <gtest/gtest.h>

#include "UserTestSupport.h"
#include "gdi/Gdi.h"
#include "kernel/Device.h"
#include "support/TestDevice.h"

namespace {

// Each paint fills everything with the next of these colours.
constexpr COLORREF kPaints[] = {RGB(200, 0, 0), RGB(0, 200, 0), RGB(0, 0, 200)};
int paints = 0;

LRESULT painter(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  if (m == WM_ERASEBKGND) return 1;
  if (m != WM_PAINT) return DefWindowProcW(w, m, wp, lp);
  PAINTSTRUCT ps{};
  HDC dc = BeginPaint(w, &ps);
  RECT client{};
  GetClientRect(w, &client);
  HBRUSH brush = CreateSolidBrush(kPaints[paints++ % 3]);
  FillRect(dc, &client, brush);
  DeleteObject(brush);
  EndPaint(w, &ps);
  return 0;
}

}  // namespace

TEST(PartialPaint, ASmallInvalidationRepaintsOnlyWhatItCovers) {
  auto device = ppc::test::make_device();
  paints = 0;
  // Client coordinates of the window at (0, 26); two separate rectangles, then one more.
  const RECT first{10, 10, 30, 25};
  const RECT second{100, 200, 101, 201};  // a single pixel
  ppc::gdi::Surface shot;
  ppc::test::run_in_process(*device, [&] {
    ppc::test::register_test_class(u"WholePainter", painter);
    HWND w = CreateWindowExW(0, u"WholePainter", u"w", WS_VISIBLE, 0, 26, 240, 294, nullptr,
                             nullptr, nullptr, nullptr);
    ppc::test::pump();
    InvalidateRect(w, &first, FALSE);
    InvalidateRect(w, &second, FALSE);
    ppc::test::pump();
    // Before the process ends and takes its window with it.
    shot = device->gdi().screenshot();
    return DWORD{0};
  });
  ASSERT_EQ(paints, 2);
  auto in = [](const RECT& r, int x, int y) {
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
  };
  int first_paint = 0;
  int second_paint = 0;
  for (int y = 26; y < 320; ++y)
    for (int x = 0; x < 240; ++x) {
      const bool repainted = in(first, x, y - 26) || in(second, x, y - 26);
      const ppc::gdi::Rgb want = ppc::gdi::to_rgb(kPaints[repainted ? 1 : 0]);
      ASSERT_EQ(shot.pixel(x, y), want) << "at " << x << "," << y;
      (repainted ? second_paint : first_paint)++;
    }
  EXPECT_EQ(second_paint, 20 * 15 + 1);
  EXPECT_GT(first_paint, 0);
}
