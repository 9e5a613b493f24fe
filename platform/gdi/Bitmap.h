// A bitmap object (HBITMAP): a surface with the depth the program asked for. Colour bitmaps
// keep 24-bit colour whatever depth they were created with; monochrome bitmaps keep black and
// white. A bitmap is selected into at most one memory DC at a time, which it remembers.
#pragma once

#include <optional>
#include <string>

#include "gdi/GdiObject.h"
#include "gdi/Surface.h"

namespace ppc::gdi {

class Bitmap : public GdiObject {
 public:
  // Larger bitmaps are refused rather than allocated.
  static constexpr int kMaxSide = 4096;

  Bitmap(Size size, int bits_per_pixel);
  explicit Bitmap(Surface pixels);

  // CreateBitmap: rows of `bits` padded to 16 bits; 1-bit pixels are 0 black / 1 white; 24 and
  // 32-bit pixels are blue, green, red (and one unused byte). Null bits give black. Returns
  // null with `error` set for depths other than 1, 24 and 32, or sizes out of range.
  static std::optional<Bitmap> from_bits(int width, int height, UINT planes, UINT bits_per_pixel,
                                         const void* bits, std::string* error = nullptr);
  static bool size_allowed(int width, int height);

  ObjectKind kind() const override { return ObjectKind::Bitmap; }
  Surface& pixels() { return pixels_; }
  const Surface& pixels() const { return pixels_; }
  Size size() const { return pixels_.size(); }
  int bits_per_pixel() const { return bits_per_pixel_; }
  bool is_monochrome() const { return pixels_.is_monochrome(); }
  BITMAP describe() const;

  // The memory DC holding the bitmap, or null.
  const void* selected_into() const { return selected_into_; }
  void set_selected_into(const void* dc) { selected_into_ = dc; }

 private:
  Surface pixels_;
  int bits_per_pixel_;
  const void* selected_into_ = nullptr;
};

}  // namespace ppc::gdi
