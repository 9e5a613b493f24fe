// The rasteriser on small surfaces: end points, dashes, wide pens, rectangles, shapes and the
// clip, checked pixel by pixel.
#include <gtest/gtest.h>

#include "GdiTestSupport.h"
#include "gdi/Painter.h"

namespace ppc::gdi {
namespace {

using test::picture;

// Red differs from white and from the green and blue fills used below, so counting one colour
// separates an outline from its fill.
constexpr Rgb kInk = 0xFF0000;
const Pen kSolid(PenStyle::Solid, 1, kInk);

Surface blank() { return Surface(Size{10, 10}, kWhite); }

// Matches the exact colour; each comparison adds 0 or 1.
int count(const Surface& s, Rgb colour) {
  int n = 0;
  for (Rgb p : s.pixels()) n += p == colour;
  return n;
}

struct LineCase {
  const char* name;
  Point from, to;
  int pixels;  // drawn pixels: every step of the line except the end point
};
void PrintTo(const LineCase& c, std::ostream* os) { *os << c.name; }

class LineEndPoint : public ::testing::TestWithParam<LineCase> {};

TEST_P(LineEndPoint, StartIsDrawnEndIsNot) {
  const LineCase& c = GetParam();
  Surface s = blank();
  Painter painter(s, Region(s.bounds()));
  int dash = 0;
  painter.line(c.from, c.to, kSolid, dash);
  EXPECT_EQ(s.pixel(c.from.x, c.from.y), kInk) << picture(s, kInk);
  EXPECT_EQ(s.pixel(c.to.x, c.to.y), kWhite) << picture(s, kInk);
  // With both ends checked above, the total catches gaps and stray pixels along the way.
  EXPECT_EQ(count(s, kInk), c.pixels) << picture(s, kInk);
}

// The expected count is the larger of the horizontal and vertical distances: "shallow" goes 9
// across and 3 down, so 9 pixels, and "up_left" goes 7 on both axes, so 7.
INSTANTIATE_TEST_SUITE_P(Directions, LineEndPoint,
                         ::testing::Values(LineCase{"right", {1, 2}, {8, 2}, 7},
                                           LineCase{"left", {8, 2}, {1, 2}, 7},
                                           LineCase{"down", {3, 0}, {3, 9}, 9},
                                           LineCase{"diagonal", {0, 0}, {9, 9}, 9},
                                           LineCase{"up_left", {9, 9}, {2, 2}, 7},
                                           LineCase{"shallow", {0, 0}, {9, 3}, 9}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Painter, PolylineDrawsEveryVertexButTheLast) {
  Surface s = blank();
  Painter painter(s, Region(s.bounds()));
  const Point path[] = {{1, 1}, {6, 1}, {6, 6}, {1, 6}};
  painter.polyline(path, kSolid);
  EXPECT_EQ(s.pixel(1, 1), kInk);
  EXPECT_EQ(s.pixel(6, 1), kInk);  // inner vertices are drawn by the next segment
  EXPECT_EQ(s.pixel(6, 6), kInk);
  EXPECT_EQ(s.pixel(1, 6), kWhite) << picture(s, kInk);
  // Three segments of five steps each. An inner corner counts once, because the segment that ends
  // there leaves it to the next one.
  EXPECT_EQ(count(s, kInk), 15);
}

TEST(Painter, DashedPenRepeatsSixOnTwoOffAcrossSegments) {
  Surface s(Size{20, 3}, kWhite);
  Painter painter(s, Region(s.bounds()));
  const Pen dash(PenStyle::Dash, 1, kInk);
  // Two segments meeting at x = 5: the pattern carries on across the corner.
  const Point path[] = {{0, 1}, {5, 1}, {19, 1}};
  painter.polyline(path, dash);
  std::string row;
  for (int x = 0; x < 20; ++x) row += s.pixel(x, 1) == kInk ? '#' : '.';
  // Ink covers x = 0 to 5, 8 to 13 and 16 to 18, and x = 19 is the undrawn end point. The first
  // segment draws only x = 0 to 4, so the sixth pixel of the first dash comes from the second
  // segment. A pattern restarted at the corner would give a first run of 11.
  EXPECT_EQ(row, "######..######..###.");
}

TEST(Painter, NullPenDrawsNothing) {
  Surface s = blank();
  Painter painter(s, Region(s.bounds()));
  int dash = 0;
  painter.line({0, 0}, {9, 9}, Pen(PenStyle::Null, 1, kInk), dash);
  // No fill colour is given either, so neither the outline nor the inside may touch a pixel.
  painter.rectangle({0, 0, 10, 10}, Pen(PenStyle::Null, 1, kInk), std::nullopt);
  // Counting white instead of ink also catches pixels drawn in some other colour.
  EXPECT_EQ(count(s, kWhite), 100);
}

TEST(Painter, WidePenDrawsASquareAtEachPoint) {
  Surface s = blank();
  Painter painter(s, Region(s.bounds()));
  int dash = 0;
  painter.line({2, 5}, {7, 5}, Pen(PenStyle::Solid, 3, kInk), dash);
  // The line steps through x = 2 to 6, and the 3 x 3 square reaches one pixel to each side:
  // columns 1 to 7 and rows 4 to 6, with right and bottom exclusive.
  EXPECT_EQ(test::ink_bounds(s, kWhite), (Rect{1, 4, 8, 7})) << picture(s, kInk);
  // The bounds alone would not notice a hole, so the block must also be full.
  EXPECT_EQ(count(s, kInk), 7 * 3);
}

TEST(Painter, RectangleOutlinesTheOutermostPixelsAndFillsInside) {
  Surface s = blank();
  Painter painter(s, Region(s.bounds()));
  // Right and bottom are exclusive, so the outline runs along columns 1 and 6 and rows 2 and 7.
  // That leaves columns 2 to 5 and rows 3 to 6 for the fill, which the picture shows as dots
  // because it marks only the ink colour.
  painter.rectangle({1, 2, 7, 8}, kSolid, 0x00FF00);
  EXPECT_EQ(picture(s, kInk),
            "..........\n"
            "..........\n"
            ".######...\n"
            ".#....#...\n"
            ".#....#...\n"
            ".#....#...\n"
            ".#....#...\n"
            ".######...\n"
            "..........\n"
            "..........\n");
  EXPECT_EQ(count(s, 0x00FF00), 4 * 4);
  EXPECT_EQ(s.pixel(2, 3), 0x00FF00u);
}

TEST(Painter, RectangleWithoutPenFillsAllButTheRightColumnAndBottomRow) {
  Surface s = blank();
  Painter painter(s, Region(s.bounds()));
  painter.rectangle({1, 1, 5, 5}, Pen(PenStyle::Null, 1, 0), kInk);
  // The fill covers 1 to 3 on both axes, one column and one row less than fill_rect would cover
  // for the same rectangle.
  EXPECT_EQ(test::ink_bounds(s, kWhite), (Rect{1, 1, 4, 4}));
}

TEST(Painter, FillRectIsRightAndBottomExclusiveAndIgnoresInvertedRectangles) {
  Surface s = blank();
  Painter painter(s, Region(s.bounds()));
  painter.fill_rect({2, 3, 5, 4}, kInk);
  EXPECT_EQ(test::ink_bounds(s, kWhite), (Rect{2, 3, 5, 4}));
  // Left is greater than right here. The edges are not swapped into order, so nothing is filled; a
  // new colour keeps the first fill out of the count.
  painter.fill_rect({8, 8, 6, 6}, 0x0000FF);
  EXPECT_EQ(count(s, 0x0000FF), 0);
}

TEST(Painter, EllipseStaysInsideItsBoundsAndIsSymmetric) {
  Surface s(Size{12, 12}, kWhite);
  Painter painter(s, Region(s.bounds()));
  painter.ellipse({1, 1, 11, 9}, kSolid, 0x00FF00);
  const Rect ink = test::ink_bounds(s, kWhite);
  // Outline and fill both differ from white, so equal bounds mean that the shape touches all four
  // sides and crosses none.
  EXPECT_EQ(ink, (Rect{1, 1, 11, 9})) << picture(s, kInk);
  EXPECT_EQ(s.pixel(1, 1), kWhite);  // corners are outside the ellipse
  EXPECT_EQ(s.pixel(6, 5), 0x00FF00u);
  for (int y = 1; y < 9; ++y) {
    // The shape covers columns 1 to 10, so the mirror image of x is 11 - x: 1 pairs with 10, and 5
    // with 6.
    for (int x = 1; x < 11; ++x) EXPECT_EQ(s.pixel(x, y), s.pixel(11 - x, y)) << x << "," << y;
  }
}

TEST(Painter, PolygonFillsByTheAlternateRule) {
  Surface s = blank();
  Painter painter(s, Region(s.bounds()));
  // The slanted edge is x + y = 8, and a pixel is judged by its centre. Pixel (0, 6) has its
  // centre at (0.5, 6.5), sum 7, and is inside; (0, 7) has sum 8 and lies on the edge, which is
  // not filled.
  const Point triangle[] = {{0, 0}, {8, 0}, {0, 8}};
  painter.polygon(triangle, Pen(PenStyle::Null, 1, 0), kInk);
  EXPECT_EQ(s.pixel(1, 1), kInk);
  EXPECT_EQ(s.pixel(6, 6), kWhite);
  EXPECT_EQ(s.pixel(0, 6), kInk);
  EXPECT_EQ(s.pixel(0, 7), kWhite);  // its centre lies on the slanted edge
  EXPECT_EQ(s.pixel(8, 0), kWhite);
}

// Every primitive, drawn all over a surface whose clip excludes a 4 x 4 hole: the hole is left
// as it was, as an overlapping window or child must be.
TEST(Painter, NothingIsDrawnOutsideTheClip) {
  const Rect hole{3, 3, 7, 7};
  Region clip(Rect{0, 0, 10, 10});
  clip.subtract(hole);
  // A failure names the primitive by its index in this list: 0 is fill_rect and 7 is transfer.
  std::vector<std::function<void(Painter&)>> draws = {
      [](Painter& p) {
        p.fill_rect({-5, -5, 20, 20}, kInk);
      },
      [](Painter& p) {
        int dash = 0;
        // The end point is not drawn, so the line must run to x = 10 to ink column 9.
        for (int y = 0; y < 10; ++y) p.line({0, y}, {10, y}, kSolid, dash);
      },
      [](Painter& p) {
        p.rectangle({0, 0, 10, 10}, Pen(PenStyle::Solid, 4, kInk), kInk);
      },
      [](Painter& p) {
        p.ellipse({-2, -2, 12, 12}, kSolid, kInk);
      },
      [](Painter& p) {
        p.round_rect({0, 0, 10, 10}, {4, 4}, kSolid, kInk);
      },
      [](Painter& p) {
        const Point square[] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
        p.polygon(square, kSolid, kInk);
      },
      [](Painter& p) {
        for (int y = 0; y < 10; ++y) {
          for (int x = 0; x < 10; ++x) p.set_pixel({x, y}, kInk);
        }
      },
      [](Painter& p) {
        Surface src(Size{10, 10}, kInk);
        // The function returns the pixel to store; this one ignores the old target pixel and the
        // position, so it is a plain copy.
        p.transfer({0, 0, 10, 10}, src, src.bounds(), false, false,
                   [](Rgb s, Rgb, Point) -> std::optional<Rgb> { return s; });
      },
  };
  for (std::size_t i = 0; i < draws.size(); ++i) {
    // A fresh surface for each primitive keeps the ink of one from hiding a fault or an absence in
    // the next.
    Surface s = blank();
    Painter painter(s, clip);
    draws[i](painter);
    for (int y = hole.top; y < hole.bottom; ++y) {
      for (int x = hole.left; x < hole.right; ++x) {
        ASSERT_EQ(s.pixel(x, y), kWhite) << "primitive " << i << " at " << x << "," << y;
      }
    }
    // Without this, a primitive that draws nothing would pass the hole check.
    EXPECT_GT(count(s, kInk), 0) << "primitive " << i << " drew nothing at all";
  }
}

TEST(Painter, OriginOffsetsCoordinatesButNotTheClip) {
  Surface s(Size{10, 10}, kWhite);
  // The clip is in surface coordinates. If the origin moved it too, it would start at (10, 10),
  // off the surface, and the first pixel would be lost.
  Painter painter(s, Region(Rect{5, 5, 10, 10}), Point{5, 5});
  painter.set_pixel({0, 0}, kInk);    // lands on (5, 5)
  painter.set_pixel({-1, -1}, kInk);  // (4, 4): outside the clip
  EXPECT_EQ(s.pixel(5, 5), kInk);
  EXPECT_EQ(s.pixel(4, 4), kWhite);
  EXPECT_EQ(painter.pixel({0, 0}), std::optional<Rgb>(kInk));
  // Reading obeys the clip as well: a point outside it has no value, even though the surface has a
  // pixel there.
  EXPECT_EQ(painter.pixel({-1, -1}), std::nullopt);
}

TEST(Painter, TransferScalesByNearestNeighbourAndMirrors) {
  Surface src(Size{2, 1});
  src.set_pixel(0, 0, 0x111111);
  src.set_pixel(1, 0, 0x222222);
  Surface s(Size{4, 1}, kWhite);
  Painter painter(s, Region(s.bounds()));
  auto copy = [](Rgb v, Rgb, Point) -> std::optional<Rgb> { return v; };
  // Two source pixels stretch over four, so targets 0 and 1 read source 0, and targets 2 and 3
  // read source 1.
  painter.transfer({0, 0, 4, 1}, src, src.bounds(), false, false, copy);
  EXPECT_EQ(s.pixel(0, 0), 0x111111u);
  EXPECT_EQ(s.pixel(1, 0), 0x111111u);
  EXPECT_EQ(s.pixel(2, 0), 0x222222u);
  EXPECT_EQ(s.pixel(3, 0), 0x222222u);
  // The first flag mirrors left to right. Drawing over the earlier result is fine, since every
  // target pixel is written again.
  painter.transfer({0, 0, 4, 1}, src, src.bounds(), true, false, copy);
  EXPECT_EQ(s.pixel(0, 0), 0x222222u);
  EXPECT_EQ(s.pixel(3, 0), 0x111111u);
}

TEST(Surface, MonochromeSurfacesKeepOnlyBlackAndWhite) {
  Surface mono(Size{2, 1}, kWhite, PixelDepth::Monochrome);
  // The two greys lie well to either side of the middle, so the test fixes the direction of the
  // rounding but not the exact threshold.
  mono.set_pixel(0, 0, 0xC0C0C0);
  mono.set_pixel(1, 0, 0x404040);
  EXPECT_EQ(mono.pixel(0, 0), kWhite);
  EXPECT_EQ(mono.pixel(1, 0), kBlack);
}

}  // namespace
}  // namespace ppc::gdi
