// Device contexts: the window manager's surface DCs (origin and visible region), a DC's own
// clip, memory DCs and their default bitmap.
#include <gtest/gtest.h>

#include "GdiTestSupport.h"

namespace ppc::gdi {
namespace {

using test::ink_bounds;
using test::make_canvas;
using test::pixels_of;

// Draws through window and memory DCs, then reads the result back from a screenshot or from the
// canvas bitmap. Screen DCs come straight from the Gdi with an origin and a visible region, both
// in screen coordinates, while drawing calls use coordinates relative to that origin. Fill
// rectangles are usually larger than the drawable area, so the painted shape shows the clipping
// and not the rectangle passed in. An untouched screen is black and a canvas is white, which is
// why the background given to ink_bounds differs.
constexpr COLORREF kRed = RGB(255, 0, 0);

class DeviceContextTest : public ::testing::Test {
 protected:
  Gdi gdi{Size{240, 320}};
  // Initialised from gdi, so it must stay declared after it.
  HBRUSH red = api::create_solid_brush(gdi, kRed);
};

TEST_F(DeviceContextTest, ScreenDcDrawsAtItsOriginAndOnlyInsideItsVisibleRegion) {
  // A window whose client area starts at (10, 40); another window covers (30..60, 50..70).
  Region visible(Rect{10, 40, 110, 140});
  // Leaves a hole strictly inside the region, so the outer bounds of the painted area do not
  // change and the hole needs pixel checks of its own.
  visible.subtract(Rect{30, 50, 60, 70});
  HDC dc = gdi.create_screen_dc({10, 40}, visible);
  ASSERT_NE(dc, nullptr);
  RECT all{-50, -50, 500, 500};
  EXPECT_TRUE(api::fill_rect(gdi, dc, &all, red));
  const Surface screen = gdi.screenshot();
  EXPECT_EQ(ink_bounds(screen, kBlack), (Rect{10, 40, 110, 140}));
  EXPECT_EQ(screen.pixel(30, 50), kBlack);  // the covering window is untouched
  EXPECT_EQ(screen.pixel(59, 69), kBlack);
  EXPECT_EQ(screen.pixel(29, 50), 0xFF0000u);
  // DC coordinates start at the client origin.
  EXPECT_EQ(api::get_pixel(gdi, dc, 0, 0), kRed);
  // DC point (-1, 0) is screen point (9, 40), one column left of the visible region.
  EXPECT_EQ(api::get_pixel(gdi, dc, -1, 0), CLR_INVALID);
  EXPECT_EQ(api::get_pixel(gdi, dc, 25, 15), CLR_INVALID);  // covered: (35, 55) on screen
  EXPECT_TRUE(gdi.delete_dc(dc));
  EXPECT_EQ(gdi.object_count(), 1u);  // only the brush remains
}

TEST_F(DeviceContextTest, MovingADcChangesWhereItDraws) {
  HDC dc = gdi.create_screen_dc({0, 0}, Region(Rect{0, 0, 10, 10}));
  // Origin and region move together: DC point (1, 1) now lands on screen point (101, 101), and the
  // old place must stay black.
  ASSERT_TRUE(gdi.set_dc_geometry(dc, {100, 100}, Region(Rect{100, 100, 110, 110})));
  api::set_pixel(gdi, dc, 1, 1, kRed);
  EXPECT_EQ(gdi.screenshot().pixel(101, 101), 0xFF0000u);
  EXPECT_EQ(gdi.screenshot().pixel(1, 1), kBlack);
  EXPECT_FALSE(gdi.set_dc_geometry(nullptr, {}, Region()));
}

TEST_F(DeviceContextTest, OwnClipNarrowsTheVisibleRegion) {
  test::Canvas c = make_canvas(gdi, 10, 10);
  EXPECT_EQ(api::intersect_clip_rect(gdi, c.dc, 1, 1, 9, 9), SIMPLEREGION);
  // Cutting a hole out of the single rectangle makes the region complex, while its bounding box
  // stays (1, 1, 9, 9).
  EXPECT_EQ(api::exclude_clip_rect(gdi, c.dc, 4, 4, 6, 6), COMPLEXREGION);
  RECT box{};
  EXPECT_EQ(api::get_clip_box(gdi, c.dc, &box), COMPLEXREGION);
  EXPECT_EQ(Rect::from(box), (Rect{1, 1, 9, 9}));
  RECT all{0, 0, 10, 10};
  api::fill_rect(gdi, c.dc, &all, red);
  const Surface s = pixels_of(gdi, c.bitmap);
  EXPECT_EQ(ink_bounds(s, kWhite), (Rect{1, 1, 9, 9}));
  EXPECT_EQ(s.pixel(4, 4), kWhite);
  EXPECT_EQ(s.pixel(5, 5), kWhite);
  // The excluded square is half-open: 4 to 6 covers pixels 4 and 5, so pixel 6 is painted again.
  EXPECT_EQ(s.pixel(6, 6), 0xFF0000u);
}

TEST_F(DeviceContextTest, ExcludeWithoutAnEarlierClipKeepsTheRestDrawable) {
  test::Canvas c = make_canvas(gdi, 10, 10);
  // With no clip set yet, the exclusion has to start from the whole drawable area; starting from
  // an empty clip would leave nothing to paint. Columns 5 to 9 remain.
  api::exclude_clip_rect(gdi, c.dc, 0, 0, 5, 10);
  RECT all{0, 0, 10, 10};
  api::fill_rect(gdi, c.dc, &all, red);
  EXPECT_EQ(ink_bounds(pixels_of(gdi, c.bitmap), kWhite), (Rect{5, 0, 10, 10}));
}

TEST_F(DeviceContextTest, MemoryDcWithItsDefaultBitmapDrawsNothing) {
  HDC dc = api::create_compatible_dc(gdi, nullptr);
  ASSERT_NE(dc, nullptr);
  RECT all{0, 0, 10, 10};
  // Fills and shapes report success although no pixel changes, whereas the pixel calls below
  // return CLR_INVALID.
  EXPECT_TRUE(api::fill_rect(gdi, dc, &all, red));
  EXPECT_TRUE(api::rectangle(gdi, dc, 0, 0, 5, 5));
  EXPECT_EQ(api::set_pixel(gdi, dc, 0, 0, kRed), CLR_INVALID);
  EXPECT_EQ(api::get_pixel(gdi, dc, 0, 0), CLR_INVALID);
  BITMAP info{};
  HGDIOBJ current = api::get_current_object(gdi, dc, OBJ_BITMAP);
  // The default bitmap is a real object that can be queried: one monochrome pixel.
  ASSERT_EQ(api::get_object(gdi, current, sizeof info, &info), static_cast<int>(sizeof info));
  EXPECT_EQ(info.bmWidth, 1);
  EXPECT_EQ(info.bmHeight, 1);
  EXPECT_EQ(info.bmBitsPixel, 1);
  EXPECT_TRUE(api::delete_dc(gdi, dc));
  EXPECT_FALSE(api::delete_dc(gdi, dc));
}

TEST_F(DeviceContextTest, WindowDcsAreNotDeletedThroughDeleteDc) {
  HDC dc = gdi.create_screen_dc({0, 0}, Region(Rect{0, 0, 240, 320}));
  // The program-facing call refuses a window DC and leaves it alive; the Gdi's own delete_dc, used
  // by the DC's owner, removes it.
  EXPECT_FALSE(api::delete_dc(gdi, dc));
  EXPECT_EQ(api::get_object_type(gdi, dc), static_cast<DWORD>(OBJ_DC));
  EXPECT_TRUE(gdi.delete_dc(dc));
  EXPECT_EQ(api::get_object_type(gdi, dc), 0u);
}

TEST_F(DeviceContextTest, RotationTurnsTheScreen) {
  EXPECT_EQ(gdi.screen_size(), (Size{240, 320}));
  gdi.set_orientation(ScreenOrientation::Landscape);
  EXPECT_EQ(gdi.screen_size(), (Size{320, 240}));
  HDC dc = gdi.create_screen_dc({0, 0}, Region(Rect{0, 0, 320, 240}));
  EXPECT_EQ(api::get_device_caps(gdi, dc, HORZRES), 320);
  EXPECT_EQ(api::get_device_caps(gdi, dc, VERTRES), 240);
  // Column 319 exists only in landscape, since the portrait screen is 240 wide.
  api::set_pixel(gdi, dc, 319, 0, kRed);
  EXPECT_EQ(gdi.screenshot().pixel(319, 0), 0xFF0000u);
  gdi.set_orientation(ScreenOrientation::Portrait);
  EXPECT_EQ(gdi.screen_size(), (Size{240, 320}));
}

}  // namespace
}  // namespace ppc::gdi
