// The row-wise fills and copies against the pixel-by-pixel rules they replace: every length of
// a fill (the block stores and the tail), and copies through clips made of several rectangles,
// with an origin, sources reaching past their surface and targets reaching past theirs.
#include <gtest/gtest.h>

#include "gdi/Icon.h"
#include "gdi/Painter.h"

namespace ppc::gdi {
namespace {

// A surface whose every pixel differs, so a pixel copied from the wrong place shows.
Surface numbered(Size size, PixelDepth depth = PixelDepth::Color) {
  Surface s(size, kBlack, depth);
  for (int y = 0; y < size.height; ++y)
    for (int x = 0; x < size.width; ++x)
      s.set_pixel(x, y,
                  depth == PixelDepth::Color ? make_rgb(x * 7, y * 5, (x + y) & 0xFF)
                                             : ((x * 3 + y) % 5 < 2 ? kWhite : kBlack));
  return s;
}

TEST(RowFill, EveryLengthAndOffsetFillsExactlyItsPixels) {
  for (int left = 0; left < 9; ++left) {
    for (int width = 0; width <= 40; ++width) {
      Surface s(Size{56, 3}, kWhite);
      s.fill_rect({left, 1, left + width, 2}, 0x123456);
      for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 56; ++x) {
          const bool inside = y == 1 && x >= left && x < left + width;
          ASSERT_EQ(s.pixel(x, y), inside ? 0x123456u : kWhite)
              << "left " << left << " width " << width << " at " << x << "," << y;
        }
    }
  }
  Surface mono(Size{20, 2}, kBlack, PixelDepth::Monochrome);
  mono.fill_rect({-5, -5, 50, 50}, 0xE0E0E0);
  for (Rgb p : mono.pixels()) EXPECT_EQ(p, kWhite);
}

struct CopyCase {
  const char* name;
  std::vector<Rect> clip;  // surface coordinates
  Point origin;
  Point at;          // painter coordinates
  Rect source_rect;  // may reach past the source
  PixelDepth from = PixelDepth::Color;
  PixelDepth to = PixelDepth::Color;
};
void PrintTo(const CopyCase& c, std::ostream* os) { *os << c.name; }

class RowCopy : public ::testing::TestWithParam<CopyCase> {};

TEST_P(RowCopy, MatchesTheTransferOfEachPixel) {
  const CopyCase& c = GetParam();
  const Surface source = numbered({23, 17}, c.from);
  Region clip;
  for (const Rect& r : c.clip) clip.unite(r);
  Surface expected(Size{30, 20}, 0xABCDEF, c.to);
  Surface actual = expected;
  Painter slow(expected, clip, c.origin);
  slow.transfer(Rect::from_size(c.at, c.source_rect.size()), source, c.source_rect, false, false,
                [](Rgb s, Rgb, Point) -> std::optional<Rgb> { return s; });
  Painter fast(actual, clip, c.origin);
  fast.copy(c.at, source, c.source_rect);
  int changed = 0;
  for (int y = 0; y < expected.height(); ++y)
    for (int x = 0; x < expected.width(); ++x) {
      ASSERT_EQ(actual.pixel(x, y), expected.pixel(x, y)) << "at " << x << "," << y;
      changed += expected.pixel(x, y) != 0xABCDEF;
    }
  // Every case copies something, so a copy that does nothing cannot pass.
  EXPECT_GT(changed, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RowCopy,
    ::testing::Values(
        CopyCase{"whole", {{0, 0, 30, 20}}, {}, {0, 0}, {0, 0, 23, 17}},
        CopyCase{"origin_and_offset_source", {{0, 0, 30, 20}}, {3, 2}, {1, 1}, {4, 5, 14, 12}},
        CopyCase{"clip_of_three_rects",
                 {{0, 0, 10, 5}, {12, 3, 30, 9}, {2, 11, 7, 20}},
                 {},
                 {0, 0},
                 {0, 0, 23, 17}},
        CopyCase{"source_past_its_edges", {{0, 0, 30, 20}}, {}, {2, 2}, {-4, -3, 27, 21}},
        CopyCase{"target_past_the_surface", {{0, 0, 30, 20}}, {20, 10}, {0, 0}, {0, 0, 23, 17}},
        CopyCase{"negative_target", {{0, 0, 30, 20}}, {}, {-6, -4}, {0, 0, 23, 17}},
        CopyCase{"monochrome_to_monochrome",
                 {{1, 1, 25, 15}},
                 {},
                 {0, 0},
                 {0, 0, 23, 17},
                 PixelDepth::Monochrome,
                 PixelDepth::Monochrome}),
    [](const ::testing::TestParamInfo<CopyCase>& info) { return std::string(info.param.name); });

TEST(RowCopy, ColourIntoMonochromeIsReducedPixelByPixel) {
  const Surface source = numbered({8, 4});
  Surface mono(Size{8, 4}, kBlack, PixelDepth::Monochrome);
  mono.copy_rect(source, source.bounds(), {0, 0});
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 8; ++x) EXPECT_EQ(mono.pixel(x, y), mono.quantize(source.pixel(x, y)));
}

// A column one pixel wide stretched sideways (how gradients are drawn) fills each row with that
// row's pixel, mirrored or not, as the per-pixel transfer does; rows past the source stay.
TEST(RowCopy, AStretchedColumnMatchesTheTransferOfEachPixel) {
  const Surface source = numbered({5, 9});
  Region clip;
  clip.unite(Rect{0, 0, 12, 20});
  clip.unite(Rect{14, 3, 30, 8});
  const Rect destination{-3, 1, 27, 14};  // reaches past the surface's left edge
  for (bool mirror_x : {false, true}) {
    for (int source_top : {0, -2, 4}) {
      Surface expected(Size{30, 20}, 0xABCDEF);
      Surface actual = expected;
      Painter slow(expected, clip, {1, 2});
      slow.transfer(destination, source, Rect{3, source_top, 4, source_top + 13}, mirror_x, false,
                    [](Rgb s, Rgb, Point) -> std::optional<Rgb> { return s; });
      Painter fast(actual, clip, {1, 2});
      fast.stretch_column(destination, source, 3, source_top);
      EXPECT_TRUE(actual == expected) << "mirror " << mirror_x << " top " << source_top;
      EXPECT_FALSE(actual == Surface(Size{30, 20}, 0xABCDEF));
    }
  }
}

// An icon drawn at its own size goes through the row copies; drawn at another size, through the
// per-pixel transfer. Both must agree with the per-pixel rule, here written out as a transfer.
TEST(RowCopy, IconsAtTheirOwnSizeMatchThePixelRuleInEveryMode) {
  const Surface colour = numbered({13, 11});
  std::vector<std::uint8_t> opaque(13 * 11);
  for (std::size_t i = 0; i < opaque.size(); ++i) opaque[i] = (i * 7 % 5) < 3 ? 1 : 0;
  const IconImage image(colour, opaque);
  Region clip;
  clip.unite(Rect{0, 0, 9, 30});
  clip.unite(Rect{11, 4, 30, 12});
  for (IconPaint mode : {IconPaint::Normal, IconPaint::Image, IconPaint::Mask}) {
    for (PixelDepth depth : {PixelDepth::Color, PixelDepth::Monochrome}) {
      Surface expected(Size{30, 20}, 0xABCDEF, depth);
      Surface actual = expected;
      Painter slow(expected, clip, {2, 1});
      const Rect at{3, 2, 16, 13};
      slow.transfer(at, colour, colour.bounds(), false, false,
                    [&](Rgb s, Rgb, Point p) -> std::optional<Rgb> {
                      const bool solid = image.is_opaque(p.x, p.y);
                      if (mode == IconPaint::Image) return s;
                      if (!solid) return std::nullopt;
                      return mode == IconPaint::Mask ? kBlack : s;
                    });
      Painter fast(actual, clip, {2, 1});
      image.paint(fast, at, mode);
      EXPECT_TRUE(actual == expected)
          << "mode " << static_cast<int>(mode) << " depth " << static_cast<int>(depth);
      EXPECT_FALSE(actual == Surface(Size{30, 20}, 0xABCDEF, depth));
    }
  }
}

}  // namespace
}  // namespace ppc::gdi
