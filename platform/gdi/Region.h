// A clip region: a set of pixels kept as a list of disjoint rectangles. It supports what the
// window manager and device contexts need (union, intersection and subtraction of rectangles
// and regions); the rectangles are not kept in any canonical order, so two regions covering the
// same pixels may list them differently.
#pragma once

#include <vector>

#include "gdi/Rect.h"

namespace ppc::gdi {

class Region {
 public:
  Region() = default;
  explicit Region(const Rect& rect);

  const std::vector<Rect>& rects() const { return rects_; }
  bool is_empty() const { return rects_.empty(); }
  bool contains(Point p) const;
  Rect bounds() const;
  long long area() const;
  // NULLREGION, SIMPLEREGION or COMPLEXREGION, as the clipping calls report.
  int complexity() const;

  void unite(const Rect& rect);
  void unite(const Region& other);
  void intersect(const Rect& rect);
  void intersect(const Region& other);
  void subtract(const Rect& rect);
  void subtract(const Region& other);
  void translate(Point delta);

  Region intersected(const Rect& rect) const;
  Region intersected(const Region& other) const;
  Region translated(Point delta) const;

  // Same pixels, whatever the rectangles.
  bool same_pixels(const Region& other) const;

 private:
  std::vector<Rect> rects_;
};

}  // namespace ppc::gdi
