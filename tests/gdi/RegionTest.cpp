// Clip regions: the set operations the window manager builds visible regions from.
#include <gtest/gtest.h>

#include "gdi/Region.h"

namespace ppc::gdi {
namespace {

// Checks that no pixel belongs to two rectangles of the region. Starting j after i compares each
// pair once.
bool disjoint(const Region& r) {
  const auto& rects = r.rects();
  for (std::size_t i = 0; i < rects.size(); ++i) {
    for (std::size_t j = i + 1; j < rects.size(); ++j) {
      if (rects[i].intersects(rects[j])) return false;
    }
  }
  return true;
}

TEST(Region, UnionOfOverlappingRectanglesCountsEachPixelOnce) {
  Region r(Rect{0, 0, 10, 10});
  r.unite(Rect{5, 5, 15, 15});
  r.unite(Rect{2, 2, 4, 4});  // already covered
  EXPECT_TRUE(disjoint(r));
  // The two large squares share {5, 5, 10, 10}, 25 pixels; the small one lies inside the first and
  // adds nothing.
  EXPECT_EQ(r.area(), 100 + 100 - 25);
  EXPECT_EQ(r.bounds(), (Rect{0, 0, 15, 15}));
  EXPECT_TRUE(r.contains({14, 14}));
  // Inside the bounds but in the notch that neither square covers.
  EXPECT_FALSE(r.contains({14, 2}));
  EXPECT_EQ(r.complexity(), COMPLEXREGION);
}

TEST(Region, SubtractingAWindowLeavesAFrameAroundIt) {
  Region screen(Rect{0, 0, 240, 320});
  screen.subtract(Rect{20, 30, 100, 200});
  EXPECT_TRUE(disjoint(screen));
  EXPECT_EQ(screen.area(), 240 * 320 - 80 * 170);
  // The removed window is half-open: (20, 30) and (99, 199) are its first and last pixels, while
  // column 100 and row 200 stay.
  EXPECT_FALSE(screen.contains({20, 30}));
  EXPECT_FALSE(screen.contains({99, 199}));
  EXPECT_TRUE(screen.contains({19, 30}));
  EXPECT_TRUE(screen.contains({100, 199}));
  EXPECT_TRUE(screen.contains({99, 200}));
  // Subtracting what was added back restores the whole screen.
  screen.unite(Rect{20, 30, 100, 200});
  // Compares the pixels covered, so the way the area is split into rectangles does not matter.
  EXPECT_TRUE(screen.same_pixels(Region(Rect{0, 0, 240, 320})));
}

TEST(Region, IntersectionWithRegionAndRectangle) {
  Region a(Rect{0, 0, 10, 10});
  a.subtract(Rect{3, 3, 6, 6});
  Region b(Rect{5, 0, 20, 20});
  const Region both = a.intersected(b);
  EXPECT_TRUE(disjoint(both));
  // The overlap is columns 5 to 9 by rows 0 to 9. Of the hole, only column 5 in rows 3 to 5 falls
  // inside it, which takes away 3 pixels.
  EXPECT_EQ(both.area(), 5 * 10 - 1 * 3);
  EXPECT_FALSE(both.contains({5, 4}));
  EXPECT_TRUE(both.contains({6, 4}));
  EXPECT_TRUE(a.intersected(Rect{20, 20, 30, 30}).is_empty());
  EXPECT_EQ(Region().complexity(), NULLREGION);
}

TEST(Region, TranslateAndEmptyRectangles) {
  Region r(Rect{0, 0, 0, 5});
  EXPECT_TRUE(r.is_empty());
  r.unite(Rect{1, 1, 3, 3});
  r.translate({10, 20});
  EXPECT_TRUE(r.contains({11, 21}));
  EXPECT_FALSE(r.contains({1, 1}));
  // The zero-width rectangle from the start left no trace, so the region counts as a single
  // rectangle.
  EXPECT_EQ(r.complexity(), SIMPLEREGION);
}

// The expected value is the smallest rectangle around what is left of a after b is removed.
struct SubtractCase {
  Rect a, b, expected;
};

class RectBoundsWithout : public ::testing::TestWithParam<SubtractCase> {};

TEST_P(RectBoundsWithout, MatchesSubtractRect) {
  const SubtractCase& c = GetParam();
  EXPECT_EQ(c.a.bounds_without(c.b), c.expected);
}

// The result shrinks only when b cuts off a whole side of a. In the second case b spans the full
// height from x = 6, leaving {0, 0, 6, 10}; the hole leaves all four sides in place.
INSTANTIATE_TEST_SUITE_P(
    Cases, RectBoundsWithout,
    ::testing::Values(SubtractCase{{0, 0, 10, 10}, {0, 0, 10, 4}, {0, 4, 10, 10}},   // top band
                      SubtractCase{{0, 0, 10, 10}, {6, -5, 20, 20}, {0, 0, 6, 10}},  // right side
                      SubtractCase{{0, 0, 10, 10}, {2, 2, 5, 5}, {0, 0, 10, 10}},    // a hole
                      SubtractCase{{0, 0, 10, 10}, {-1, -1, 11, 11}, {}},            // all of it
                      SubtractCase{{0, 0, 10, 10}, {20, 20, 30, 30}, {0, 0, 10, 10}}));

}  // namespace
}  // namespace ppc::gdi
