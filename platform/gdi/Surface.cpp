#include "gdi/Surface.h"

#include <algorithm>
#include <cstring>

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

void Surface::fill_span(Rgb* out, std::size_t count, Rgb value) {
  // A plain loop stays scalar at -O2. A block of four words is one 16-byte vector store on every
  // x86-64; sixteen words go per round, then single blocks, then the last words one by one.
  using Block [[gnu::vector_size(16)]] = Rgb;
  const Block block = Block{} + value;  // the word in every lane
  constexpr std::size_t kWords = sizeof(Block) / sizeof(Rgb);
  for (; count >= 4 * kWords; count -= 4 * kWords, out += 4 * kWords) {
    std::memcpy(out, &block, sizeof block);
    std::memcpy(out + kWords, &block, sizeof block);
    std::memcpy(out + 2 * kWords, &block, sizeof block);
    std::memcpy(out + 3 * kWords, &block, sizeof block);
  }
  for (; count >= kWords; count -= kWords, out += kWords) std::memcpy(out, &block, sizeof block);
  for (; count > 0; --count) *out++ = value;
}

void Surface::fill(Rgb colour) { fill_span(pixels_.data(), pixels_.size(), quantize(colour)); }

void Surface::fill_rect(const Rect& rect, Rgb colour) {
  const Rect r = rect.intersected(bounds());
  if (r.is_empty()) return;
  const Rgb value = quantize(colour);
  const auto width = static_cast<std::size_t>(r.width());
  for (int y = r.top; y < r.bottom; ++y) fill_span(row(y) + r.left, width, value);
}

void Surface::copy_rect(const Surface& from, const Rect& source, Point at) {
  // The source rectangle clipped to `from`, moved to where it lands, clipped to this surface,
  // and moved back: the part that is both read and written.
  const Rect readable = source.intersected(from.bounds());
  const Point delta = at - source.top_left();
  const Rect target = readable.translated(delta).intersected(bounds());
  if (target.is_empty()) return;
  const int left = target.left - delta.x;
  // Row by row, each a move of under a few kilobytes: glibc moves those with vector registers,
  // while one move of many rows would take the string instruction, which instruction-counting
  // profilers see as one instruction per byte.
  const auto width = static_cast<std::size_t>(target.width());
  // Colour to monochrome is the only direction that changes values; a monochrome source already
  // holds black and white only.
  const bool reduce = is_monochrome() && !from.is_monochrome();
  for (int y = target.top; y < target.bottom; ++y) {
    const Rgb* in = from.row(y - delta.y) + left;
    Rgb* out = row(y) + target.left;
    if (!reduce) {
      std::memcpy(out, in, width * sizeof(Rgb));
    } else {
      for (std::size_t i = 0; i < width; ++i) out[i] = quantize(in[i]);
    }
  }
}

void Surface::resize(Size size, Rgb fill) {
  size_ = clamp_size(size);
  pixels_.assign(static_cast<std::size_t>(size_.width) * static_cast<std::size_t>(size_.height),
                 quantize(fill));
}

}  // namespace ppc::gdi
