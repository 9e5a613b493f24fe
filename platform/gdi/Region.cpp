#include "gdi/Region.h"

namespace ppc::gdi {

namespace {

// The parts of `r` outside `cut`, at most four: the bands above and below, then the pieces left
// and right of `cut` in between.
void append_difference(const Rect& r, const Rect& cut, std::vector<Rect>& out) {
  const Rect overlap = r.intersected(cut);
  if (overlap.is_empty()) {
    out.push_back(r);
    return;
  }
  if (r.top < overlap.top) out.push_back({r.left, r.top, r.right, overlap.top});
  if (overlap.bottom < r.bottom) out.push_back({r.left, overlap.bottom, r.right, r.bottom});
  if (r.left < overlap.left) out.push_back({r.left, overlap.top, overlap.left, overlap.bottom});
  if (overlap.right < r.right) out.push_back({overlap.right, overlap.top, r.right, overlap.bottom});
}

}  // namespace

Region::Region(const Rect& rect) {
  if (!rect.is_empty()) rects_.push_back(rect);
}

bool Region::contains(Point p) const {
  for (const Rect& r : rects_) {
    if (r.contains(p)) return true;
  }
  return false;
}

Rect Region::bounds() const {
  Rect b;
  for (const Rect& r : rects_) b = b.united(r);
  return b;
}

long long Region::area() const {
  long long total = 0;
  for (const Rect& r : rects_) total += static_cast<long long>(r.width()) * r.height();
  return total;
}

int Region::complexity() const {
  if (rects_.empty()) return NULLREGION;
  return rects_.size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

void Region::unite(const Rect& rect) {
  if (rect.is_empty()) return;
  // Only the parts of `rect` not yet covered are added, which keeps the list disjoint.
  std::vector<Rect> pieces{rect};
  for (const Rect& existing : rects_) {
    std::vector<Rect> rest;
    for (const Rect& piece : pieces) append_difference(piece, existing, rest);
    pieces.swap(rest);
    if (pieces.empty()) return;
  }
  rects_.insert(rects_.end(), pieces.begin(), pieces.end());
}

void Region::unite(const Region& other) {
  for (const Rect& r : other.rects_) unite(r);
}

void Region::intersect(const Rect& rect) {
  // In place: each kept piece goes to a slot at or before its own.
  std::size_t kept = 0;
  for (const Rect& r : rects_) {
    const Rect overlap = r.intersected(rect);
    if (!overlap.is_empty()) rects_[kept++] = overlap;
  }
  rects_.resize(kept);
}

void Region::intersect(const Region& other) {
  // Pieces of two disjoint lists intersected pairwise are disjoint too.
  std::vector<Rect> kept;
  for (const Rect& a : rects_) {
    for (const Rect& b : other.rects_) {
      const Rect overlap = a.intersected(b);
      if (!overlap.is_empty()) kept.push_back(overlap);
    }
  }
  rects_.swap(kept);
}

void Region::subtract(const Rect& rect) {
  if (rect.is_empty()) return;
  std::vector<Rect> kept;
  for (const Rect& r : rects_) append_difference(r, rect, kept);
  rects_.swap(kept);
}

void Region::subtract(const Region& other) {
  for (const Rect& r : other.rects_) subtract(r);
}

void Region::translate(Point delta) {
  for (Rect& r : rects_) r = r.translated(delta);
}

Region Region::intersected(const Rect& rect) const {
  Region copy = *this;
  copy.intersect(rect);
  return copy;
}

Region Region::intersected(const Region& other) const {
  Region copy = *this;
  copy.intersect(other);
  return copy;
}

Region Region::translated(Point delta) const {
  Region copy = *this;
  copy.translate(delta);
  return copy;
}

bool Region::same_pixels(const Region& other) const {
  Region a = *this;
  a.subtract(other);
  Region b = other;
  b.subtract(*this);
  return a.is_empty() && b.is_empty();
}

}  // namespace ppc::gdi
