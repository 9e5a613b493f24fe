#include "gdi/Surface.h"

#include <algorithm>

namespace ppc::gdi {

namespace {

Size clamp_size(Size size) { return {std::max(0, size.width), std::max(0, size.height)}; }

}  // namespace

Surface::Surface(Size size, Rgb fill, PixelDepth depth) : depth_(depth) { resize(size, fill); }

std::optional<Rgb> Surface::pixel_at(Point p) const {
  if (!bounds().contains(p)) return std::nullopt;
  return pixel(p.x, p.y);
}

Rgb Surface::quantize(Rgb colour) const {
  colour &= 0xFFFFFF;
  if (depth_ == PixelDepth::Color) return colour;
  return luminance(colour) >= 128 ? kWhite : kBlack;
}

void Surface::fill(Rgb colour) { std::fill(pixels_.begin(), pixels_.end(), quantize(colour)); }

void Surface::fill_rect(const Rect& rect, Rgb colour) {
  const Rect r = rect.intersected(bounds());
  const Rgb value = quantize(colour);
  for (int y = r.top; y < r.bottom; ++y) std::fill(row(y) + r.left, row(y) + r.right, value);
}

void Surface::resize(Size size, Rgb fill) {
  size_ = clamp_size(size);
  pixels_.assign(static_cast<std::size_t>(size_.width) * static_cast<std::size_t>(size_.height),
                 quantize(fill));
}

}  // namespace ppc::gdi
