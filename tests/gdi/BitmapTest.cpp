// Bitmaps: creation from bits, BitBlt with raster operations, StretchBlt, TransparentImage and
// the monochrome conversions.
#include <gtest/gtest.h>

#include "GdiTestSupport.h"

namespace ppc::gdi {
namespace {

using test::ink_bounds;
using test::make_canvas;
using test::pixels_of;

// Each test gets a new Gdi, so handles, selected objects and screen contents do not carry over
// from one test to the next.
class BitmapTest : public ::testing::Test {
 protected:
  // A 4 x 4 source: a red column at x = 0, the key colour (magenta) elsewhere.
  test::Canvas make_source() {
    test::Canvas c = make_canvas(gdi, 4, 4, RGB(255, 0, 255));
    HBRUSH red = api::create_solid_brush(gdi, RGB(255, 0, 0));
    // The right and bottom edges are exclusive: this covers x = 0 and y = 0 to 3.
    RECT column{0, 0, 1, 4};
    api::fill_rect(gdi, c.dc, &column, red);
    api::delete_object(gdi, red);
    return c;
  }

  Gdi gdi{Size{240, 320}};
};

TEST_F(BitmapTest, CreateBitmapReadsPaddedRowsOfBlueGreenRed) {
  // 2 x 2 at 24 bits: rows of 6 bytes padded to 6 (already even), then 1-bit rows of 2 bytes.
  const std::uint8_t bits24[] = {0x00, 0x00, 0xFF, 0x00, 0xFF, 0x00,   // red, green
                                 0xFF, 0x00, 0x00, 0x10, 0x20, 0x30};  // blue, (0x30,0x20,0x10)
  HBITMAP colour = api::create_bitmap(gdi, 2, 2, 1, 24, bits24);
  const Surface s = pixels_of(gdi, colour);
  // Surface pixels read as 0xRRGGBB, so the bytes 00 00 FF (blue, green, red) give 0xFF0000. RGB()
  // packs the other way round, with red in the lowest byte; keep the two forms apart when adding
  // checks.
  EXPECT_EQ(s.pixel(0, 0), 0xFF0000u);
  EXPECT_EQ(s.pixel(1, 0), 0x00FF00u);
  EXPECT_EQ(s.pixel(0, 1), 0x0000FFu);
  EXPECT_EQ(s.pixel(1, 1), 0x302010u);

  // The highest bit is the leftmost pixel: 0x80 sets x = 0 and 0x40 sets x = 1. The second byte of
  // each row is padding to 16 bits.
  const std::uint8_t bits1[] = {0x80, 0x00, 0x40, 0x00};  // (0,0) white, (1,1) white
  HBITMAP mono = api::create_bitmap(gdi, 2, 2, 1, 1, bits1);
  const Surface m = pixels_of(gdi, mono);
  EXPECT_TRUE(m.is_monochrome());
  EXPECT_EQ(m.pixel(0, 0), kWhite);
  EXPECT_EQ(m.pixel(1, 0), kBlack);
  EXPECT_EQ(m.pixel(1, 1), kWhite);
}

TEST_F(BitmapTest, BitBltCopiesBetweenDcsAndRespectsTheDestinationClip) {
  test::Canvas src = make_source();
  // The DC's origin is screen point (100, 100), while the region is given in screen coordinates.
  // It is two pixels wide, so half of the copy that is four pixels wide is cut off.
  HDC screen = gdi.create_screen_dc({100, 100}, Region(Rect{100, 100, 102, 104}));
  ASSERT_TRUE(api::bit_blt(gdi, screen, 0, 0, 4, 4, src.dc, 0, 0, SRCCOPY));
  const Surface s = gdi.screenshot();
  EXPECT_EQ(s.pixel(100, 100), 0xFF0000u);
  EXPECT_EQ(s.pixel(101, 100), 0xFF00FFu);
  EXPECT_EQ(s.pixel(102, 100), kBlack);  // outside the visible region
  // Nothing else on the screen may differ from black, so this also catches pixels drawn outside
  // the clip.
  EXPECT_EQ(ink_bounds(s, kBlack), (Rect{100, 100, 102, 104}));
}

TEST_F(BitmapTest, OverlappingCopyWithinOneBitmapMovesThePixelsIntact) {
  test::Canvas c = make_canvas(gdi, 6, 1);
  for (int x = 0; x < 6; ++x) api::set_pixel(gdi, c.dc, x, 0, RGB(x * 10, 0, 0));
  // The target lies one pixel to the right of the source. The row 0, 10, 20, 30, 40, 50 must
  // become 0, 0, 10, 20, 30, 40; copying left to right in place would read pixels already
  // overwritten and spread the first one along the row.
  api::bit_blt(gdi, c.dc, 1, 0, 5, 1, c.dc, 0, 0, SRCCOPY);
  const Surface s = pixels_of(gdi, c.bitmap);
  EXPECT_EQ(s.pixel(0, 0), make_rgb(0, 0, 0));
  for (int x = 1; x < 6; ++x) EXPECT_EQ(s.pixel(x, 0), make_rgb((x - 1) * 10, 0, 0)) << x;
}

// One raster operation with its three inputs and the result, with colours as 0xRRGGBB.
struct RopCase {
  DWORD rop;
  Rgb pattern, source, destination, expected;
};

class RasterOperation : public ::testing::TestWithParam<RopCase> {};

TEST_P(RasterOperation, CombinesPatternSourceAndDestinationBitwise) {
  const RopCase& c = GetParam();
  // Bits 16 to 23 of a raster code are its operation index: SRCCOPY, 0x00CC0020, gives 0xCC. Each
  // bit of the index is the result for one combination of pattern, source and destination bits,
  // which is why the colours combine bit by bit.
  EXPECT_EQ(
      api::apply_rop3(static_cast<std::uint8_t>(c.rop >> 16), c.pattern, c.source, c.destination),
      c.expected);
}

// Inputs an operation does not use are mostly 0. SRCCOPY gets a white destination and BLACKNESS
// three non-zero colours, to show that they are ignored. SRCINVERT is an exclusive or: 0xFF00FF
// with 0x0F0F0F gives 0xF00FF0.
INSTANTIATE_TEST_SUITE_P(Codes, RasterOperation,
                         ::testing::Values(RopCase{SRCCOPY, 0, 0x123456, 0xFFFFFF, 0x123456},
                                           RopCase{SRCAND, 0, 0xF0F0F0, 0x0FFF0F, 0x00F000},
                                           RopCase{SRCPAINT, 0, 0xF00000, 0x00000F, 0xF0000F},
                                           RopCase{SRCINVERT, 0, 0xFF00FF, 0x0F0F0F, 0xF00FF0},
                                           RopCase{NOTSRCCOPY, 0, 0x00FF00, 0, 0xFF00FF},
                                           RopCase{DSTINVERT, 0, 0, 0x0000FF, 0xFFFF00},
                                           RopCase{PATCOPY, 0x445566, 0, 0, 0x445566},
                                           RopCase{PATINVERT, 0xFF0000, 0, 0x0F0000, 0xF00000},
                                           RopCase{BLACKNESS, 0x123, 0x456, 0x789, 0},
                                           RopCase{WHITENESS, 0, 0, 0, 0xFFFFFF}));

TEST_F(BitmapTest, PatBltPaintsWithTheSelectedBrush) {
  test::Canvas c = make_canvas(gdi, 4, 4);
  api::select_object(gdi, c.dc, api::create_solid_brush(gdi, RGB(0, 0, 255)));
  ASSERT_TRUE(api::pat_blt(gdi, c.dc, 1, 1, 2, 2, PATCOPY));
  // Two pixels from (1, 1) reach x = 2 and y = 2, so the exclusive edges are 3.
  EXPECT_EQ(ink_bounds(pixels_of(gdi, c.bitmap), kWhite), (Rect{1, 1, 3, 3}));
  ASSERT_TRUE(api::pat_blt(gdi, c.dc, 0, 0, 1, 1, BLACKNESS));
  EXPECT_EQ(pixels_of(gdi, c.bitmap).pixel(0, 0), kBlack);
  // PatBlt has no source DC, so a code that reads the source is refused.
  EXPECT_FALSE(api::pat_blt(gdi, c.dc, 0, 0, 1, 1, SRCCOPY));  // needs a source
}

TEST_F(BitmapTest, StretchBltScalesAndMirrors) {
  test::Canvas src = make_source();
  test::Canvas dst = make_canvas(gdi, 8, 8);
  ASSERT_TRUE(api::stretch_blt(gdi, dst.dc, 0, 0, 8, 8, src.dc, 0, 0, 4, 4, SRCCOPY));
  Surface s = pixels_of(gdi, dst.bitmap);
  // At twice the size, source column x fills target columns 2x and 2x + 1: the red column 0 covers
  // 0 and 1, and the key colour begins at 2.
  EXPECT_EQ(s.pixel(0, 7), 0xFF0000u);
  EXPECT_EQ(s.pixel(1, 7), 0xFF0000u);
  EXPECT_EQ(s.pixel(2, 7), 0xFF00FFu);
  // A negative source width reads leftwards from x = 3, in the order 3, 2, 1, 0, so the red column
  // ends up at the right edge.
  ASSERT_TRUE(api::stretch_blt(gdi, dst.dc, 0, 0, 8, 8, src.dc, 3, 0, -4, 4, SRCCOPY));
  s = pixels_of(gdi, dst.bitmap);
  EXPECT_EQ(s.pixel(7, 0), 0xFF0000u);
  EXPECT_EQ(s.pixel(0, 0), 0xFF00FFu);
}

TEST_F(BitmapTest, TransparentImageLeavesKeyedPixelsUntouched) {
  test::Canvas src = make_source();
  test::Canvas dst = make_canvas(gdi, 8, 4, RGB(0, 128, 0));
  ASSERT_TRUE(
      api::transparent_image(gdi, dst.dc, 0, 0, 4, 4, src.dc, 0, 0, 4, 4, RGB(255, 0, 255)));
  // From a bitmap handle, stretched to twice the width.
  ASSERT_TRUE(
      api::transparent_image(gdi, dst.dc, 4, 0, 4, 4, src.bitmap, 0, 0, 2, 4, RGB(255, 0, 255)));
  // The first call fills columns 0 to 3 at original size. The second stretches two source columns
  // over four, so red covers 4 and 5, and the keyed column leaves the green of 6 and 7 as it was.
  const Surface s = pixels_of(gdi, dst.bitmap);
  for (int y = 0; y < 4; ++y) {
    EXPECT_EQ(s.pixel(0, y), 0xFF0000u);
    for (int x = 1; x < 4; ++x) EXPECT_EQ(s.pixel(x, y), 0x008000u) << x << "," << y;
    EXPECT_EQ(s.pixel(4, y), 0xFF0000u);
    EXPECT_EQ(s.pixel(5, y), 0xFF0000u);
    EXPECT_EQ(s.pixel(6, y), 0x008000u);
  }
  // A null source and a zero target width are both refused.
  EXPECT_FALSE(api::transparent_image(gdi, dst.dc, 0, 0, 4, 4, nullptr, 0, 0, 4, 4, 0));
  EXPECT_FALSE(api::transparent_image(gdi, dst.dc, 0, 0, 0, 4, src.dc, 0, 0, 4, 4, 0));
}

TEST_F(BitmapTest, CompatibleBitmapOfAFreshMemoryDcIsMonochrome) {
  // A new memory DC starts with a monochrome bitmap selected, and a compatible bitmap takes its
  // format from what the DC holds. To get a colour bitmap, pass a DC that already draws in colour,
  // as the screen DC does below.
  HDC fresh = api::create_compatible_dc(gdi, nullptr);
  HBITMAP mono = api::create_compatible_bitmap(gdi, fresh, 4, 4);
  BITMAP bm{};
  api::get_object(gdi, mono, sizeof bm, &bm);
  EXPECT_EQ(bm.bmBitsPixel, 1);
  HDC screen = gdi.create_screen_dc({0, 0}, Region(Rect{0, 0, 240, 320}));
  HBITMAP colour = api::create_compatible_bitmap(gdi, screen, 4, 4);
  api::get_object(gdi, colour, sizeof bm, &bm);
  EXPECT_EQ(bm.bmBitsPixel, 16);
  // 4 pixels of 2 bytes each, with no padding needed.
  EXPECT_EQ(bm.bmWidthBytes, 8);
  // Colour drawn into the monochrome bitmap comes out black or white.
  api::select_object(gdi, fresh, mono);
  // The return value is the colour actually stored, not the one asked for: the light grey becomes
  // white, the dark blue below black.
  EXPECT_EQ(api::set_pixel(gdi, fresh, 0, 0, RGB(200, 200, 200)), RGB(255, 255, 255));
  EXPECT_EQ(api::set_pixel(gdi, fresh, 1, 0, RGB(20, 20, 90)), RGB(0, 0, 0));
}

TEST_F(BitmapTest, MonochromeSourcesTakeTheDestinationsTextAndBackgroundColours) {
  const std::uint8_t bits[] = {0x80, 0x00};  // white, black
  HBITMAP mono = api::create_bitmap(gdi, 2, 1, 1, 1, bits);
  HDC src = api::create_compatible_dc(gdi, nullptr);
  api::select_object(gdi, src, mono);
  test::Canvas dst = make_canvas(gdi, 2, 1);
  // Set on the destination DC, because the colours used for a monochrome source are those of the
  // DC drawn to.
  api::set_text_color(gdi, dst.dc, RGB(255, 0, 0));
  api::set_bk_color(gdi, dst.dc, RGB(0, 0, 255));
  api::bit_blt(gdi, dst.dc, 0, 0, 2, 1, src, 0, 0, SRCCOPY);
  const Surface s = pixels_of(gdi, dst.bitmap);
  EXPECT_EQ(s.pixel(0, 0), 0x0000FFu);  // white -> background colour
  EXPECT_EQ(s.pixel(1, 0), 0xFF0000u);  // black -> text colour

  // And colour into monochrome: the source DC's background colour becomes white.
  test::Canvas colour = make_canvas(gdi, 2, 1, RGB(10, 20, 30));
  // Nearly white, yet it must come out black: in a blit the test is equality with the background
  // colour, not brightness as with set_pixel.
  api::set_pixel(gdi, colour.dc, 1, 0, RGB(250, 250, 250));
  api::set_bk_color(gdi, colour.dc, RGB(10, 20, 30));
  // `src` is now the destination; `mono` is still selected into it and receives the result.
  api::bit_blt(gdi, src, 0, 0, 2, 1, colour.dc, 0, 0, SRCCOPY);
  const Surface m = pixels_of(gdi, mono);
  EXPECT_EQ(m.pixel(0, 0), kWhite);
  EXPECT_EQ(m.pixel(1, 0), kBlack);
}

}  // namespace
}  // namespace ppc::gdi
