// A pixel buffer of any size: rows of 0x00RRGGBB words, top row first. The screen, every bitmap
// and every icon image is a Surface. A monochrome surface holds only black and white; every
// write to it is reduced to the nearer of the two, so drawing into a monochrome bitmap behaves
// as on the handset.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "gdi/Color.h"
#include "gdi/Rect.h"

namespace ppc::gdi {

enum class PixelDepth { Color, Monochrome };

class Surface {
 public:
  Surface() = default;
  explicit Surface(Size size, Rgb fill = kBlack, PixelDepth depth = PixelDepth::Color);

  Size size() const { return size_; }
  int width() const { return size_.width; }
  int height() const { return size_.height; }
  Rect bounds() const { return Rect::from_size({}, size_); }
  PixelDepth depth() const { return depth_; }
  bool is_monochrome() const { return depth_ == PixelDepth::Monochrome; }

  // Unchecked access; the caller keeps (x, y) inside bounds().
  Rgb pixel(int x, int y) const { return pixels_[index(x, y)]; }
  void set_pixel(int x, int y, Rgb colour) { pixels_[index(x, y)] = quantize(colour); }
  // Checked access: null outside the surface.
  std::optional<Rgb> pixel_at(Point p) const;

  // What a write of `colour` stores: itself, or black/white on a monochrome surface.
  Rgb quantize(Rgb colour) const;

  void fill(Rgb colour);
  // Clipped to the surface.
  void fill_rect(const Rect& rect, Rgb colour);
  // Copies `from`'s pixels at `source` (clipped to `from`) to this surface with their top-left
  // corner at `at`, clipped to this surface; each written pixel is quantised as set_pixel does.
  // `from` must not be this surface.
  void copy_rect(const Surface& from, const Rect& source, Point at);
  // New size; the content is lost and every pixel becomes `fill`.
  void resize(Size size, Rgb fill = kBlack);

  Rgb* row(int y) { return pixels_.data() + index(0, y); }
  const Rgb* row(int y) const { return pixels_.data() + index(0, y); }
  std::span<const Rgb> pixels() const { return pixels_; }

  friend bool operator==(const Surface&, const Surface&) = default;

 private:
  // `count` words of `value` from `out`, written in blocks the compiler turns into vector stores.
  static void fill_span(Rgb* out, std::size_t count, Rgb value);

  std::size_t index(int x, int y) const {
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(size_.width) +
           static_cast<std::size_t>(x);
  }

  Size size_;
  PixelDepth depth_ = PixelDepth::Color;
  std::vector<Rgb> pixels_;
};

}  // namespace ppc::gdi
