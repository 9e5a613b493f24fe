// Coordinates and sizes far outside the screen, as a buggy program may pass them: drawing stays
// correct where it is visible, finishes promptly and never overflows.
#include <gtest/gtest.h>

#include <climits>

#include "GdiTestSupport.h"
#include "gdi/GdiApiText.h"

namespace ppc::gdi {
namespace {

using test::ink_bounds;
using test::make_canvas;
using test::pixels_of;

// Feeds coordinates and sizes near the limits of int to the drawing calls and checks the few
// canvas pixels that should show the result. SetUp gives each test a fresh 10 x 10 white canvas
// with a red one-pixel pen selected; pixels() takes a new snapshot on each call, so a test can
// draw and look in turns. Several bounds are picked so that their width, or a position plus a
// size, does not fit in 32 bits. Where nothing visible can be checked, the test asks only that the
// call returns success.
class ExtremeInputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    canvas = make_canvas(gdi, 10, 10);
    api::select_object(gdi, canvas.dc, api::create_pen(gdi, PS_SOLID, 1, RGB(255, 0, 0)));
  }
  Surface pixels() { return pixels_of(gdi, canvas.bitmap); }

  Gdi gdi{Size{240, 320}};
  test::Canvas canvas;
};

TEST_F(ExtremeInputTest, LinesToFarPointsDrawTheirVisiblePart) {
  // The distance from INT_MIN to INT_MAX is larger than an int can hold, yet row 5 must be
  // coloured from edge to edge.
  api::move_to_ex(gdi, canvas.dc, INT_MIN, 5, nullptr);
  ASSERT_TRUE(api::line_to(gdi, canvas.dc, INT_MAX, 5));
  EXPECT_EQ(ink_bounds(pixels(), kWhite), (Rect{0, 5, 10, 6}));

  test::Canvas other = make_canvas(gdi, 10, 10);
  api::select_object(gdi, other.dc, api::create_pen(gdi, PS_SOLID, 1, RGB(255, 0, 0)));
  api::move_to_ex(gdi, other.dc, 0, 0, nullptr);
  // A far end point must not bend the slope: the visible part still runs exactly through (i, i),
  // and (1, 0) beside it stays white.
  api::line_to(gdi, other.dc, 1 << 29, 1 << 29);
  const Surface s = pixels_of(gdi, other.bitmap);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(s.pixel(i, i), 0xFF0000u) << i;
  EXPECT_EQ(s.pixel(1, 0), kWhite);
}

TEST_F(ExtremeInputTest, ShapesAndFillsWithHugeBoundsCoverTheVisibleArea) {
  RECT all{INT_MIN, INT_MIN, INT_MAX, INT_MAX};
  HBRUSH blue = api::create_solid_brush(gdi, RGB(0, 0, 255));
  EXPECT_TRUE(api::fill_rect(gdi, canvas.dc, &all, blue));
  EXPECT_EQ(pixels().pixel(9, 9), 0x0000FFu);
  // The canvas is blue by now, so white at (5, 5) can come only from the ellipse's interior.
  api::select_object(gdi, canvas.dc, api::get_stock_object(gdi, WHITE_BRUSH));
  EXPECT_TRUE(api::ellipse(gdi, canvas.dc, INT_MIN, INT_MIN, INT_MAX, INT_MAX));
  EXPECT_EQ(pixels().pixel(5, 5), kWhite);  // deep inside the ellipse
  EXPECT_TRUE(api::rectangle(gdi, canvas.dc, -(1 << 30), -(1 << 30), 1 << 30, 1 << 30));
  EXPECT_TRUE(api::round_rect(gdi, canvas.dc, INT_MIN, INT_MIN, INT_MAX, INT_MAX, INT_MAX, 7));
  // The triangle points down, with its apex at (0, INT_MAX). Near y = 5 it is about half as wide
  // as at the top, roughly -2^30 to 2^30, so the canvas lies well inside.
  const POINT far_triangle[] = {{INT_MIN, INT_MIN}, {INT_MAX, INT_MIN}, {0, INT_MAX}};
  api::select_object(gdi, canvas.dc, blue);
  EXPECT_TRUE(api::polygon(gdi, canvas.dc, far_triangle, 3));
  EXPECT_EQ(pixels().pixel(5, 5), 0x0000FFu);
}

TEST_F(ExtremeInputTest, BlitsAndTextAtFarCoordinatesDoNothingVisible) {
  test::Canvas source = make_canvas(gdi, 4, 4, RGB(0, 0, 0));
  // The right edge, INT_MAX - 2 + 100, would overflow an int.
  EXPECT_TRUE(api::bit_blt(gdi, canvas.dc, INT_MAX - 2, 0, 100, 100, source.dc, 0, 0, SRCCOPY));
  // From -2^30 with a size of 2^31 - 1 the target ends at 2^30 - 1, so the stretched black source
  // covers the whole canvas.
  EXPECT_TRUE(api::stretch_blt(gdi, canvas.dc, -(1 << 30), -(1 << 30), INT_MAX, INT_MAX, source.dc,
                               0, 0, 4, 4, SRCCOPY));
  EXPECT_TRUE(api::transparent_image(gdi, canvas.dc, INT_MAX, INT_MAX, INT_MAX, INT_MAX, source.dc,
                                     0, 0, 4, 4, 0));
  // Character advances whose sum overflows after the first one.
  const int huge[] = {INT_MAX, INT_MAX, INT_MAX};
  EXPECT_TRUE(api::ext_text_out(gdi, canvas.dc, INT_MIN, INT_MAX, 0, nullptr, u"abc", 3, huge));
  RECT far_rect{INT_MAX - 5, INT_MAX - 5, INT_MAX, INT_MAX};
  api::draw_text(gdi, canvas.dc, u"Far away", -1, &far_rect, DT_WORDBREAK);
  // Only the stretched copy, which covers everything, left a mark.
  EXPECT_EQ(pixels().pixel(0, 0), kBlack);
}

TEST_F(ExtremeInputTest, HugeFontAndPenSizesAreLimited) {
  LOGFONTW lf{};
  // A negative height asks for a character height without internal leading, hence the subtraction
  // in the check below. INT_MIN is the one value whose sign cannot be flipped within an int.
  lf.lfHeight = INT_MIN;
  HFONT font = api::create_font_indirect(gdi, &lf);
  api::select_object(gdi, canvas.dc, font);
  TEXTMETRICW tm{};
  ASSERT_TRUE(api::get_text_metrics(gdi, canvas.dc, &tm));
  EXPECT_LE(tm.tmHeight - tm.tmInternalLeading, 512);
  HPEN wide = api::create_pen(gdi, PS_SOLID, INT_MAX, RGB(0, 255, 0));
  LOGPEN lp{};
  api::get_object(gdi, wide, sizeof lp, &lp);
  // The width is limited when the pen is created, so the program reads back the limit and not the
  // INT_MAX it passed.
  EXPECT_EQ(lp.lopnWidth.x, Pen::kMaxWidth);
  api::select_object(gdi, canvas.dc, wide);
  api::move_to_ex(gdi, canvas.dc, 5, 5, nullptr);
  // The line itself is one pixel long; only the pen's width can carry the colour out to the
  // corner.
  api::line_to(gdi, canvas.dc, 6, 5);
  EXPECT_EQ(pixels().pixel(0, 0), 0x00FF00u);
}

}  // namespace
}  // namespace ppc::gdi
