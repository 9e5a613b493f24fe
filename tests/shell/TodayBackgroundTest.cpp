// The Today screen's background as it reaches the screen: in either orientation it is the
// row-by-row fill of the theme, pixel for pixel, and a small invalidation repaints exactly what
// it covers (pixels outside it are left as they were).
#include <gtest/gtest.h>

#include "ShellTestSupport.h"
#include "gdi/Gdi.h"
#include "shell/ScreenLevers.h"
#include "shell/ShellArt.h"
#include "shell/ShellLayout.h"
#include "support/TestDevice.h"

namespace {

using ppc::gdi::Rect;
using ppc::gdi::Rgb;
using ppc::gdi::Surface;

constexpr Rgb kStale = ppc::gdi::make_rgb(255, 0, 0);

// What the theme's fill draws for a Today screen of `size`, drawn straight into a bitmap.
Surface theme_fill(ppc::kernel::Device& device, ppc::gdi::Size size) {
  Surface out;
  ppc::test::run_in_process(device, [&] {
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, size.width, size.height);
    ReleaseDC(nullptr, screen);
    HGDIOBJ previous = SelectObject(dc, bitmap);
    const RECT all{0, 0, size.width, size.height};
    ppc::shell::art::fill_today_background(dc, all, 0, size.height);
    out = Surface(size);
    for (int y = 0; y < size.height; ++y)
      for (int x = 0; x < size.width; ++x) out.set_pixel(x, y, GetPixel(dc, x, y) & 0xFFFFFF);
    SelectObject(dc, previous);
    DeleteObject(bitmap);
    DeleteDC(dc);
    return DWORD{0};
  });
  // GetPixel answers in COLORREF order (red in the low byte).
  for (int y = 0; y < out.height(); ++y)
    for (int x = 0; x < out.width(); ++x) out.set_pixel(x, y, ppc::gdi::to_rgb(out.pixel(x, y)));
  return out;
}

Rect today_rect(ppc::kernel::Device& device) {
  return ppc::shell::layout::today_screen(ppc::test::screen(device).size());
}

void expect_theme(ppc::kernel::Device& device, const char* what) {
  const Rect today = today_rect(device);
  const Surface expected = theme_fill(device, today.size());
  const Surface shot = ppc::test::screen(device);
  int differing = 0;
  for (int y = today.top; y < today.bottom; ++y)
    for (int x = today.left; x < today.right; ++x)
      differing += shot.pixel(x, y) != expected.pixel(x - today.left, y - today.top);
  EXPECT_EQ(differing, 0) << what;
  // The fill is a gradient towards the bottom, so a wrong height shows as wrong rows.
  EXPECT_NE(expected.pixel(0, 0), expected.pixel(0, expected.height() - 1));
}

void invalidate_today(ppc::kernel::Device& device, const RECT& area) {
  ppc::test::run_in_process(device, [&] {
    InvalidateRect(FindWindowW(u"DesktopExplorerWindow", nullptr), &area, TRUE);
    return DWORD{0};
  });
  ASSERT_TRUE(device.run_until_idle().ok());
}

}  // namespace

TEST(TodayBackground, IsTheThemesFillInEitherOrientation) {
  auto device = ppc::test::make_booted_device();
  ASSERT_TRUE(device);
  expect_theme(*device, "portrait");
  ppc::shell::set_screen_orientation(*device, ppc::gdi::ScreenOrientation::Landscape);
  ASSERT_TRUE(device->run_until_idle().ok());
  expect_theme(*device, "landscape");
  ppc::shell::set_screen_orientation(*device, ppc::gdi::ScreenOrientation::Portrait);
  ASSERT_TRUE(device->run_until_idle().ok());
  expect_theme(*device, "portrait again");
}

TEST(TodayBackground, ASmallInvalidationRepaintsItsAreaAndNothingElse) {
  auto device = ppc::test::make_booted_device();
  ASSERT_TRUE(device);
  const Rect today = today_rect(*device);
  // Two stale patches on the Today screen, one low enough to lie in the gradient.
  const Rect inside{20, today.bottom - 40, 60, today.bottom - 10};
  const Rect outside{150, 100, 200, 140};
  {
    auto access = device->gdi().access();
    access.framebuffer().fill_rect(inside, kStale);
    access.framebuffer().fill_rect(outside, kStale);
  }
  const Surface before = ppc::test::screen(*device);
  // Client coordinates of the Today screen; the area covers `inside` and a margin around it.
  invalidate_today(*device, RECT{inside.left - 5, inside.top - 5 - today.top, inside.right + 5,
                                 inside.bottom + 5 - today.top});
  const Surface after = ppc::test::screen(*device);
  const Surface expected = theme_fill(*device, today.size());
  const Rect repainted{inside.left - 5, inside.top - 5, inside.right + 5, inside.bottom + 5};
  int wrong_inside = 0;
  int changed_outside = 0;
  for (int y = 0; y < after.height(); ++y)
    for (int x = 0; x < after.width(); ++x) {
      if (repainted.contains({x, y})) {
        wrong_inside += after.pixel(x, y) != expected.pixel(x - today.left, y - today.top);
      } else {
        changed_outside += after.pixel(x, y) != before.pixel(x, y);
      }
    }
  EXPECT_EQ(wrong_inside, 0);
  EXPECT_EQ(changed_outside, 0);
  EXPECT_EQ(after.pixel(outside.left, outside.top), kStale);
}
