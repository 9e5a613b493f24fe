// The rasteriser: draws pixels, rectangles, lines and shapes into a Surface through a clip
// region, and moves pixels between surfaces (see transfer()). Coordinates given to a painter are
// offset by its origin (a device context's client origin); the clip is in surface coordinates.
// Nothing outside the clip or the surface is ever touched.
//
// Curved outlines (ellipses, rounded corners) are drawn solid even with a dashed pen.
#pragma once

#include <optional>
#include <span>

#include "gdi/Pen.h"
#include "gdi/Region.h"
#include "gdi/Surface.h"

namespace ppc::gdi {

class Painter {
 public:
  Painter(Surface& surface, Region clip, Point origin = {});

  Surface& surface() { return *surface_; }
  const Region& clip() const { return clip_; }
  Point origin() const { return origin_; }
  // Limits all further drawing to `rect` (painter coordinates) as well.
  void restrict_to(const Rect& rect);

  bool visible(Point p) const { return clip_.contains(p + origin_); }
  void set_pixel(Point p, Rgb colour);
  // `colour` over the pixel with coverage 0..255.
  void blend_pixel(Point p, Rgb colour, int coverage);
  // Null when the pixel is clipped away.
  std::optional<Rgb> pixel(Point p) const;
  void fill_rect(const Rect& rect, Rgb colour);

  // A line from `from` towards `to`, without `to` itself. `dash_position` is the place in a
  // dash pattern and is advanced, so consecutive segments continue the pattern.
  void line(Point from, Point to, const Pen& pen, int& dash_position);
  // Every segment; the last point is not drawn.
  void polyline(std::span<const Point> points, const Pen& pen);
  // Right and bottom exclusive: the outline runs along the outermost pixels, the fill covers the
  // inside (the whole rectangle less its right column and bottom row when there is no pen).
  void rectangle(const Rect& rect, const Pen& pen, std::optional<Rgb> fill);
  void ellipse(const Rect& rect, const Pen& pen, std::optional<Rgb> fill);
  void round_rect(const Rect& rect, Size corner, const Pen& pen, std::optional<Rgb> fill);
  // Closed, filled by the alternate (even-odd) rule.
  void polygon(std::span<const Point> points, const Pen& pen, std::optional<Rgb> fill);

  // Coverage values (one byte a pixel, `pitch` bytes a row) blended in `colour` with their
  // top-left corner at `at`.
  void blend_coverage(Point at, Size size, const std::uint8_t* coverage, int pitch, Rgb colour);

  // Calls `fn(x, y)` (surface coordinates) for every visible pixel of `rect` (painter
  // coordinates), row by row within each clip rectangle.
  template <typename Fn>
  void for_each_visible(const Rect& rect, Fn&& fn) const {
    const Rect target = rect.translated(origin_);
    for (const Rect& piece : clip_.rects()) {
      const Rect r = piece.intersected(target);
      for (int y = r.top; y < r.bottom; ++y) {
        for (int x = r.left; x < r.right; ++x) fn(x, y);
      }
    }
  }

  // Copies `source_rect` of `source` onto `destination` (painter coordinates), scaling by
  // nearest neighbour when the sizes differ and mirroring on request. For every visible
  // destination pixel whose source pixel exists, `combine(source_pixel, destination_pixel,
  // source_point)` returns the new destination pixel, or null to leave it.
  template <typename Combine>
  void transfer(const Rect& destination, const Surface& source, const Rect& source_rect,
                bool mirror_x, bool mirror_y, Combine&& combine) {
    const int dw = destination.width();
    const int dh = destination.height();
    const int sw = source_rect.width();
    const int sh = source_rect.height();
    if (dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0) return;
    const Rect src_bounds = source.bounds();
    const Rect target = destination.translated(origin_);
    // Nearest neighbour: destination offset k maps to source offset ((2k + 1) * s) / (2 * d),
    // which is k itself when the sizes agree.
    auto scale = [](long long k, int s, int d, bool mirror) {
      const long long u = s == d ? k : ((2 * k + 1) * s) / (2LL * d);
      return mirror ? s - 1 - u : u;
    };
    for (const Rect& piece : clip_.rects()) {
      const Rect r = piece.intersected(target);
      for (int y = r.top; y < r.bottom; ++y) {
        const int sy = source_rect.top + static_cast<int>(scale(y - target.top, sh, dh, mirror_y));
        if (sy < src_bounds.top || sy >= src_bounds.bottom) continue;
        const Rgb* in = source.row(sy);
        Rgb* out = surface_->row(y);
        for (int x = r.left; x < r.right; ++x) {
          const int sx =
              source_rect.left + static_cast<int>(scale(x - target.left, sw, dw, mirror_x));
          if (sx < src_bounds.left || sx >= src_bounds.right) continue;
          const std::optional<Rgb> result = combine(in[sx], out[x], Point{sx, sy});
          if (result) out[x] = surface_->quantize(*result);
        }
      }
    }
  }

  // The plain copy: `source_rect` of `source` (another surface) unscaled with its top-left
  // corner at `at` (painter coordinates), row by row. What transfer() does with a combine that
  // returns the source pixel, when both surfaces have the same depth.
  void copy(Point at, const Surface& source, const Rect& source_rect);
  // One column of `source` (x = `source_x`, rows from `source_top` on) stretched across
  // `destination` (painter coordinates) without vertical scaling: each row a fill. What
  // transfer() does with a source one pixel wide and a combine that returns the source pixel.
  void stretch_column(const Rect& destination, const Surface& source, int source_x, int source_top);
  // The unscaled copy of all of `source` with its top-left corner at `at`, only where `mask`
  // (one byte a pixel, non-zero to copy, rows of source.width() bytes) says so; with `colour`,
  // that colour is written instead of the source's pixels.
  void copy_masked(Point at, const Surface& source, const std::uint8_t* mask,
                   std::optional<Rgb> colour = std::nullopt);

 private:
  void plot(Point p, const Pen& pen);
  // A pen's point, skipped where a dashed pen's pattern is off; advances the pattern.
  void plot_dashed(Point p, const Pen& pen, int& dash_position);
  // Bresenham steps from `from` to `to`, without `to`.
  void line_steps(Point from, Point to, const Pen& pen, int& dash_position);
  // The clip's bounds in painter coordinates, widened by `margin`.
  Rect visible_bounds(int margin) const;
  // Fills every pixel whose centre `inside_outer` accepts: with the pen colour where
  // `inside_inner` rejects it, else with `fill`.
  template <typename Outer, typename Inner>
  void fill_shape(const Rect& bounds, Outer&& inside_outer, Inner&& inside_inner,
                  std::optional<Rgb> ring, std::optional<Rgb> fill);

  Surface* surface_;
  Region clip_;
  Point origin_;
};

}  // namespace ppc::gdi
