// Integer geometry for the rasteriser: points, sizes and rectangles whose right and bottom
// edges are exclusive, with the conversions to and from the API's POINT, SIZE and RECT.
#pragma once

#include <algorithm>

#include "ppc/gdi.h"

namespace ppc::gdi {

// Coordinates from programs are clamped to +-kCoordinateLimit: nothing on a handset lies that
// far away, and arithmetic on clamped values (adding an origin, a width) can never overflow.
constexpr int kCoordinateLimit = 1 << 28;
constexpr int clamp_coordinate(long long value) {
  return static_cast<int>(std::clamp<long long>(value, -kCoordinateLimit, kCoordinateLimit));
}

struct Point {
  int x = 0;
  int y = 0;

  friend constexpr Point operator+(Point a, Point b) { return {a.x + b.x, a.y + b.y}; }
  friend constexpr Point operator-(Point a, Point b) { return {a.x - b.x, a.y - b.y}; }
  friend constexpr bool operator==(Point, Point) = default;

  static constexpr Point clamped(long long x, long long y) {
    return {clamp_coordinate(x), clamp_coordinate(y)};
  }
};

struct Size {
  int width = 0;
  int height = 0;

  constexpr bool is_empty() const { return width <= 0 || height <= 0; }
  friend constexpr bool operator==(Size, Size) = default;
};

struct Rect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;

  static constexpr Rect from_size(Point at, Size size) {
    return {at.x, at.y, at.x + size.width, at.y + size.height};
  }
  // Edges given by a program, clamped.
  static constexpr Rect clamped(long long left, long long top, long long right, long long bottom) {
    return {clamp_coordinate(left), clamp_coordinate(top), clamp_coordinate(right),
            clamp_coordinate(bottom)};
  }
  // A corner and an extent given by a program (the extent may be negative), clamped.
  static constexpr Rect from_extent(long long x, long long y, long long width, long long height) {
    return clamped(x, y, x + width, y + height);
  }
  static constexpr Rect from(const RECT& r) { return clamped(r.left, r.top, r.right, r.bottom); }
  constexpr RECT to_api() const { return {left, top, right, bottom}; }

  constexpr int width() const { return right - left; }
  constexpr int height() const { return bottom - top; }
  constexpr Size size() const { return {width(), height()}; }
  constexpr Point top_left() const { return {left, top}; }
  constexpr bool is_empty() const { return right <= left || bottom <= top; }
  constexpr bool contains(Point p) const {
    return p.x >= left && p.x < right && p.y >= top && p.y < bottom;
  }
  constexpr bool contains_rect(const Rect& r) const {
    return r.left >= left && r.right <= right && r.top >= top && r.bottom <= bottom;
  }

  // Both operands normalised; an empty result is returned as the all-zero rectangle.
  constexpr Rect intersected(const Rect& o) const {
    Rect r{std::max(left, o.left), std::max(top, o.top), std::min(right, o.right),
           std::min(bottom, o.bottom)};
    return r.is_empty() ? Rect{} : r;
  }
  // The bounding rectangle; an empty operand does not count.
  constexpr Rect united(const Rect& o) const {
    if (is_empty()) return o.is_empty() ? Rect{} : o;
    if (o.is_empty()) return *this;
    return {std::min(left, o.left), std::min(top, o.top), std::max(right, o.right),
            std::max(bottom, o.bottom)};
  }
  constexpr bool intersects(const Rect& o) const { return !intersected(o).is_empty(); }
  constexpr Rect translated(Point d) const {
    return {left + d.x, top + d.y, right + d.x, bottom + d.y};
  }
  constexpr Rect inflated(int dx, int dy) const {
    return {left - dx, top - dy, right + dx, bottom + dy};
  }
  // The bounding rectangle of this minus `o`: smaller only where `o` covers a whole side.
  constexpr Rect bounds_without(const Rect& o) const {
    if (is_empty()) return Rect{};
    const Rect cut = intersected(o);
    if (cut.is_empty()) return *this;
    if (cut == *this) return Rect{};
    Rect r = *this;
    if (cut.top == top && cut.bottom == bottom) {
      if (cut.left == left) {
        r.left = cut.right;
      } else if (cut.right == right) {
        r.right = cut.left;
      }
    } else if (cut.left == left && cut.right == right) {
      if (cut.top == top) {
        r.top = cut.bottom;
      } else if (cut.bottom == bottom) {
        r.bottom = cut.top;
      }
    }
    return r;
  }
  // The same rectangle with left <= right and top <= bottom.
  constexpr Rect normalized() const {
    return {std::min(left, right), std::min(top, bottom), std::max(left, right),
            std::max(top, bottom)};
  }

  friend constexpr bool operator==(const Rect&, const Rect&) = default;
};

}  // namespace ppc::gdi
