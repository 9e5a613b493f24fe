/*
 * Draws pixels, fills, lines and bitmap copies into a surface, confined to a clip region. Callers
 * give painter coordinates; drawing adds origin_ to reach surface coordinates and then works one
 * clip rectangle at a time or tests single pixels against the clip. Lines pass from line() through
 * line_steps() and plot_dashed() to plot(), which sets a pixel or fills a square. The dash
 * position travels along that path by reference, so a pattern runs on from one segment to the
 * next.
 */
#include "gdi/Painter.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace ppc::gdi {

namespace {

// Lines with more steps than this are first cut down to the part that can be visible, so that a
// line to a far-away point does not take billions of steps. Shorter lines are drawn step by
// step from their true start, which keeps their pixels exact.
constexpr int kLongLine = 4096;

// Done before origin_ is added, so that an extreme coordinate cannot overflow the sum.
Point clamp(Point p) { return Point::clamped(p.x, p.y); }

// The part of the segment a -> b inside `box` as parameters [t0, t1] of a + t (b - a), or
// false when it misses the box (Liang-Barsky).
bool clip_segment(Point a, Point b, const Rect& box, double& t0, double& t1) {
  t0 = 0.0;
  t1 = 1.0;
  const double dx = b.x - a.x;
  const double dy = b.y - a.y;
  const double p[] = {-dx, dx, -dy, dy};
  const double q[] = {static_cast<double>(a.x - box.left), static_cast<double>(box.right - 1 - a.x),
                      static_cast<double>(a.y - box.top),
                      static_cast<double>(box.bottom - 1 - a.y)};
  // Each edge of the box demands p * t <= q. A negative p means the segment enters across that
  // edge and raises t0, a positive p means it leaves and lowers t1. From (0, 0) to (10000, 0) in a
  // box 240 wide at the origin, the right edge gives t1 = 239 / 10000 = 0.0239.
  for (int i = 0; i < 4; ++i) {
    // Parallel to this edge: there is no crossing to divide for, so the segment is either wholly
    // on the inner side or misses the box.
    if (p[i] == 0) {
      if (q[i] < 0) return false;
      continue;
    }
    const double r = q[i] / p[i];
    if (p[i] < 0) {
      t0 = std::max(t0, r);
    } else {
      t1 = std::min(t1, r);
    }
  }
  return t0 <= t1;
}

}  // namespace

Painter::Painter(Surface& surface, Region clip, Point origin)
    : surface_(&surface), clip_(std::move(clip)), origin_(origin) {
  // copy_masked() and transfer() write through raw row pointers without a bounds check, so the
  // clip must never reach past the surface.
  clip_.intersect(surface.bounds());
}

void Painter::restrict_to(const Rect& rect) { clip_.intersect(rect.translated(origin_)); }

void Painter::set_pixel(Point p, Rgb colour) {
  const Point s = clamp(p) + origin_;
  if (clip_.contains(s)) surface_->set_pixel(s.x, s.y, colour);
}

void Painter::blend_pixel(Point p, Rgb colour, int coverage) {
  const Point s = clamp(p) + origin_;
  if (coverage <= 0 || !clip_.contains(s)) return;
  surface_->set_pixel(s.x, s.y, blend(surface_->pixel(s.x, s.y), colour, coverage));
}

std::optional<Rgb> Painter::pixel(Point p) const {
  const Point s = clamp(p) + origin_;
  if (!clip_.contains(s)) return std::nullopt;
  return surface_->pixel(s.x, s.y);
}

void Painter::fill_rect(const Rect& rect, Rgb colour) {
  // An inverted rectangle is empty, as FillRect treats it.
  const Rect target =
      Rect::clamped(rect.left, rect.top, rect.right, rect.bottom).translated(origin_);
  for (const Rect& piece : clip_.rects()) surface_->fill_rect(piece.intersected(target), colour);
}

void Painter::copy(Point at, const Surface& source, const Rect& source_rect) {
  const Rect target = Rect::from_size(at, source_rect.size()).translated(origin_);
  for (const Rect& piece : clip_.rects()) {
    const Rect r = piece.intersected(target);
    if (r.is_empty()) continue;
    // Moves the source corner by as much as the clip cut off: with target.left 10, r.left 14 and
    // source_rect.left 5, copying starts at source column 9.
    const Point from{source_rect.left + (r.left - target.left),
                     source_rect.top + (r.top - target.top)};
    surface_->copy_rect(source, Rect::from_size(from, r.size()), r.top_left());
  }
}

void Painter::stretch_column(const Rect& destination, const Surface& source, int source_x,
                             int source_top) {
  if (source_x < 0 || source_x >= source.width()) return;
  const Rect target = destination.translated(origin_);
  for (const Rect& piece : clip_.rects()) {
    const Rect r = piece.intersected(target);
    for (int y = r.top; y < r.bottom; ++y) {
      const long long sy = static_cast<long long>(source_top) + (y - target.top);
      // Rows the source does not have leave the destination as it was.
      if (sy < 0 || sy >= source.height()) continue;
      surface_->fill_rect({r.left, y, r.right, y + 1},
                          source.pixel(source_x, static_cast<int>(sy)));
    }
  }
}

void Painter::copy_masked(Point at, const Surface& source, const std::uint8_t* mask,
                          std::optional<Rgb> colour) {
  const Rect target = Rect::from_size(at, source.size()).translated(origin_);
  const auto pitch = static_cast<std::size_t>(source.width());
  // The loops below store straight into the row, so the colour is reduced to the surface's depth
  // once here.
  const std::optional<Rgb> fixed = colour ? std::optional(surface_->quantize(*colour)) : colour;
  const bool reduce = surface_->is_monochrome() && !source.is_monochrome();
  for (const Rect& piece : clip_.rects()) {
    const Rect r = piece.intersected(target);
    // The target has the source's size, so sy and sx stay inside the source and the mask. An empty
    // intersection is the all-zero rectangle, for which this loop does not run.
    for (int y = r.top; y < r.bottom; ++y) {
      const int sy = y - target.top;
      const int sx = r.left - target.left;
      const std::uint8_t* m = mask + static_cast<std::size_t>(sy) * pitch + sx;
      const Rgb* in = source.row(sy) + sx;
      Rgb* out = surface_->row(y) + r.left;
      const int n = r.width();
      if (fixed) {
        for (int i = 0; i < n; ++i)
          if (m[i]) out[i] = *fixed;
      } else if (!reduce) {
        for (int i = 0; i < n; ++i)
          if (m[i]) out[i] = in[i];
      } else {
        for (int i = 0; i < n; ++i)
          if (m[i]) out[i] = surface_->quantize(in[i]);
      }
    }
  }
}

void Painter::plot(Point p, const Pen& pen) {
  if (pen.width() == 1) {
    set_pixel(p, pen.colour());
    return;
  }
  // A wide pen is a square centred on the path.
  const int w = pen.width();
  // An even width has its extra pixel to the right and below: width 3 covers p - 1 to p + 1, width
  // 4 covers p - 1 to p + 2.
  const Point corner{p.x - (w - 1) / 2, p.y - (w - 1) / 2};
  fill_rect(Rect::from_size(corner, {w, w}), pen.colour());
}

Rect Painter::visible_bounds(int margin) const {
  return clip_.bounds().translated({-origin_.x, -origin_.y}).inflated(margin, margin);
}

void Painter::line(Point from, Point to, const Pen& pen, int& dash_position) {
  if (!pen.draws()) return;
  from = clamp(from);
  to = clamp(to);
  // Bresenham takes one step per pixel along the longer axis, so this is also how far the dash
  // pattern advances.
  const int steps = std::max(std::abs(to.x - from.x), std::abs(to.y - from.y));
  if (steps > kLongLine) {
    double t0, t1;
    constexpr int kPeriod = Pen::kDashOn + Pen::kDashOff;
    // The margin keeps path points just outside the clip whose wide square still reaches into it.
    if (!clip_segment(from, to, visible_bounds(pen.width() + 1), t0, t1)) {
      dash_position = (dash_position + steps) % kPeriod;
      return;
    }
    auto at = [&](double t) {
      return Point{static_cast<int>(std::lround(from.x + t * (to.x - from.x))),
                   static_cast<int>(std::lround(from.y + t * (to.y - from.y)))};
    };
    const Point start = at(t0);
    const Point end = at(t1);
    // Dash steps lost before the visible part. From (-10000, 0) to (10000, 0) with t0 = 0.4999,
    // 9998 of 20000 steps are skipped, and a pattern begun at 0 resumes at 9998 % 8 = 6, in a gap.
    const int skipped = static_cast<int>(std::lround(t0 * steps));
    int dash = (dash_position + skipped) % kPeriod;
    line_steps(start, end, pen, dash);
    // The visible part ends before the true end point, so its last pixel is drawn too.
    if (t1 < 1.0) plot_dashed(end, pen, dash);
    // Counted from the full length, not from `dash`, which saw only the visible part; the next
    // segment then continues as if every step had been drawn.
    dash_position = (dash_position + steps) % kPeriod;
    return;
  }
  line_steps(from, to, pen, dash_position);
}

void Painter::plot_dashed(Point p, const Pen& pen, int& dash_position) {
  constexpr int kPeriod = Pen::kDashOn + Pen::kDashOff;
  // Positions 0 to 5 draw, 6 and 7 skip. A Null pen would be plotted like a dashed one here, so
  // callers must turn it away first.
  if (pen.style() == PenStyle::Solid || dash_position % kPeriod < Pen::kDashOn) plot(p, pen);
  dash_position = (dash_position + 1) % kPeriod;
}

void Painter::line_steps(Point from, Point to, const Pen& pen, int& dash_position) {
  const int dx = std::abs(to.x - from.x);
  const int dy = -std::abs(to.y - from.y);
  const int sx = from.x < to.x ? 1 : -1;
  const int sy = from.y < to.y ? 1 : -1;
  // err weighs the two axes against each other, dy being negative; both tests below may pass in
  // one round, which is a diagonal step. From (0, 0) to (4, 2) this visits (0, 0), (1, 1), (2, 1)
  // and (3, 2).
  int err = dx + dy;
  Point p = from;
  while (p != to) {
    plot_dashed(p, pen, dash_position);
    const int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      p.x += sx;
    }
    if (e2 <= dx) {
      err += dx;
      p.y += sy;
    }
  }
}

void Painter::polyline(std::span<const Point> points, const Pen& pen) {
  int dash = 0;
  for (std::size_t i = 1; i < points.size(); ++i) line(points[i - 1], points[i], pen, dash);
}

void Painter::rectangle(const Rect& rect, const Pen& pen, std::optional<Rgb> fill) {
  // Unlike fill_rect(), swapped edges are put in order and drawn.
  const Rect r = Rect::clamped(rect.left, rect.top, rect.right, rect.bottom).normalized();
  if (r.is_empty()) return;
  if (fill) {
    // Only one pixel is left for the outline even when the pen is wide, because the outline is
    // painted afterwards and covers the fill.
    fill_rect(pen.draws() ? r.inflated(-1, -1) : Rect{r.left, r.top, r.right - 1, r.bottom - 1},
              *fill);
  }
  if (!pen.draws()) return;
  const Point corners[] = {{r.left, r.top},
                           {r.right - 1, r.top},
                           {r.right - 1, r.bottom - 1},
                           {r.left, r.bottom - 1},
                           {r.left, r.top}};
  // Going round all four corners would cover the same pixels twice, and the second pass could fill
  // a dashed pen's gaps.
  if (r.width() == 1 || r.height() == 1) {
    // A one-pixel-thin rectangle is a line that includes its last pixel.
    int dash = 0;
    line(corners[0], corners[2], pen, dash);
    // Calls plot() directly, so this pixel appears even where the dash pattern is off.
    plot(corners[2], pen);
    return;
  }
  polyline(corners, pen);
}

void Painter::blend_coverage(Point at, Size size, const std::uint8_t* coverage, int pitch,
                             Rgb colour) {
  for_each_visible(Rect::from_size(at, size), [&](int x, int y) {
    // x and y are surface coordinates, so the origin and `at` are taken off again to index the
    // coverage: with origin 5 and `at` 10, surface column 17 reads column 2.
    const int value = coverage[(y - origin_.y - at.y) * pitch + (x - origin_.x - at.x)];
    if (value > 0) surface_->set_pixel(x, y, blend(surface_->pixel(x, y), colour, value));
  });
}

}  // namespace ppc::gdi
