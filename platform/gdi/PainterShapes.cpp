// Filled shapes of the Painter: ellipses, rounded rectangles and polygons. Each shape is decided
// pixel by pixel at the pixel's centre, which keeps every shape inside its bounding rectangle.
#include <algorithm>
#include <cmath>
#include <vector>

#include "gdi/Painter.h"

namespace ppc::gdi {

namespace {

struct Ellipse {
  double cx, cy, rx, ry;
  bool contains(double x, double y) const {
    // A pen at least as thick as the radius leaves no inner ellipse; rejecting every point then
    // makes the whole shape ring.
    if (rx <= 0 || ry <= 0) return false;
    const double u = (x - cx) / rx;
    const double v = (y - cy) / ry;
    return u * u + v * v <= 1.0;
  }
};

// `shrink` moves the edge inwards on all sides about the same centre: a 10 x 10 rectangle has
// radii 5, and 3 for a shrink of 2.
Ellipse ellipse_in(const Rect& r, double shrink) {
  return {(r.left + r.right) / 2.0, (r.top + r.bottom) / 2.0, r.width() / 2.0 - shrink,
          r.height() / 2.0 - shrink};
}

// A rectangle with elliptic corners of radii (rx, ry), in continuous coordinates.
struct RoundedBox {
  double left, top, right, bottom, rx, ry;
  bool contains(double x, double y) const {
    // When shrinking has pushed the edges past each other, this rejects every point.
    if (x < left || x > right || y < top || y > bottom) return false;
    if (rx <= 0 || ry <= 0) return true;
    // Pulls the point to the nearest corner centre. If either coordinate is unchanged, the point
    // lies beside no corner and is inside; otherwise the corner's ellipse decides. In a box from 0
    // to 10 with radii 3, (0.5, 5) is inside, while (0.5, 0.5) gives 0.69 + 0.69 > 1 and is
    // outside.
    const double ccx = x < left + rx ? left + rx : (x > right - rx ? right - rx : x);
    const double ccy = y < top + ry ? top + ry : (y > bottom - ry ? bottom - ry : y);
    if (ccx == x || ccy == y) return true;
    const double u = (x - ccx) / rx;
    const double v = (y - ccy) / ry;
    return u * u + v * v <= 1.0;
  }
};

RoundedBox rounded_in(const Rect& r, Size corner, double shrink) {
  // `corner` holds the full width and height of the corner ellipse, hence the halves, limited to
  // half the box. Taking `shrink` off the radius as well as the edge keeps inner and outer corners
  // concentric: corner width 8 and pen 2 give radii 4 and 2, both centred at left + 4.
  const double rx = std::min(corner.width / 2.0, r.width() / 2.0) - shrink;
  const double ry = std::min(corner.height / 2.0, r.height() / 2.0) - shrink;
  return {r.left + shrink, r.top + shrink, r.right - shrink, r.bottom - shrink, rx, ry};
}

}  // namespace

template <typename Outer, typename Inner>
void Painter::fill_shape(const Rect& bounds, Outer&& inside_outer, Inner&& inside_inner,
                         std::optional<Rgb> ring, std::optional<Rgb> fill) {
  // Only the part that can be visible is visited.
  const Rect area = bounds.intersected(visible_bounds(0));
  for (int y = area.top; y < area.bottom; ++y) {
    for (int x = area.left; x < area.right; ++x) {
      const double px = x + 0.5;
      const double py = y + 0.5;
      if (!inside_outer(px, py)) continue;
      if (inside_inner(px, py)) {
        // set_pixel() still tests the clip, since `area` is only cut to the clip's bounding box.
        if (fill) set_pixel({x, y}, *fill);
      } else if (ring) {
        set_pixel({x, y}, *ring);
      } else if (fill) {
        set_pixel({x, y}, *fill);
      }
    }
  }
}

void Painter::ellipse(const Rect& rect, const Pen& pen, std::optional<Rgb> fill) {
  const Rect r = Rect::clamped(rect.left, rect.top, rect.right, rect.bottom).normalized();
  const Ellipse outer = ellipse_in(r, 0);
  // The outline's whole thickness lies inside the rectangle, unlike a line's, which is centred on
  // its path.
  const Ellipse inner = ellipse_in(r, pen.draws() ? pen.width() : 0);
  std::optional<Rgb> ring;
  if (pen.draws()) ring = pen.colour();
  fill_shape(
      r, [&](double x, double y) { return outer.contains(x, y); },
      [&](double x, double y) { return !pen.draws() || inner.contains(x, y); }, ring, fill);
}

void Painter::round_rect(const Rect& rect, Size corner, const Pen& pen, std::optional<Rgb> fill) {
  const Rect r = Rect::clamped(rect.left, rect.top, rect.right, rect.bottom).normalized();
  const RoundedBox outer = rounded_in(r, corner, 0);
  const RoundedBox inner = rounded_in(r, corner, pen.draws() ? pen.width() : 0);
  std::optional<Rgb> ring;
  if (pen.draws()) ring = pen.colour();
  // Without a pen the inner test accepts everything, so the fill covers the whole shape.
  fill_shape(
      r, [&](double x, double y) { return outer.contains(x, y); },
      [&](double x, double y) { return !pen.draws() || inner.contains(x, y); }, ring, fill);
}

void Painter::polygon(std::span<const Point> points, const Pen& pen, std::optional<Rgb> fill) {
  if (points.size() < 2) return;
  if (fill && points.size() >= 3) {
    int top = points[0].y;
    int bottom = points[0].y;
    for (const Point& p : points) {
      top = std::min(top, p.y);
      bottom = std::max(bottom, p.y);
    }
    const Rect visible = visible_bounds(0);
    // Rows outside the clip are dropped up front, so far-away vertices cost no scanning.
    top = std::max(top, visible.top);
    bottom = std::min(bottom, visible.bottom);
    std::vector<double> crossings;
    for (int y = top; y < bottom; ++y) {
      const double yc = y + 0.5;
      crossings.clear();
      for (std::size_t i = 0; i < points.size(); ++i) {
        const Point a = points[i];
        const Point b = points[(i + 1) % points.size()];
        // Vertices have integer y and yc ends in .5, so no vertex lies on the scan line.
        // Horizontal edges are skipped here, which also keeps the division below from dividing by
        // zero.
        if ((a.y <= yc) == (b.y <= yc)) continue;
        crossings.push_back(a.x + (yc - a.y) * (static_cast<double>(b.x) - a.x) /
                                      (static_cast<double>(b.y) - a.y));
      }
      std::sort(crossings.begin(), crossings.end());
      // A closed outline crosses each scan line an even number of times; filling between the 1st
      // and 2nd, 3rd and 4th crossing gives the even-odd rule.
      for (std::size_t i = 0; i + 1 < crossings.size(); i += 2) {
        // Pixels whose centres lie in [start, end).
        const int x0 = clamp_coordinate(std::llround(std::ceil(crossings[i] - 0.5)));
        // Crossings 2.5 and 7.2 give x0 = 2 and x1 = 7, so pixels 2 to 6 are filled.
        const int x1 = clamp_coordinate(std::llround(std::ceil(crossings[i + 1] - 0.5)));
        fill_rect({x0, y, x1, y + 1}, *fill);
      }
    }
  }
  std::vector<Point> closed(points.begin(), points.end());
  // polyline() leaves out its last point, but here that is the first one, already on the path.
  // Drawn after the fill, the outline stays on top.
  closed.push_back(points.front());
  polyline(closed, pen);
}

}  // namespace ppc::gdi
