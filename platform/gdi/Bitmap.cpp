/*
 * Builds bitmaps from a size, an existing surface or raw program bits, and describes them back as
 * a BITMAP. from_bits checks the request, creates a black surface and then decodes the rows into
 * it pixel by pixel. Reading and describing share row_bytes, so both use the same stride.
 */
#include "gdi/Bitmap.h"

namespace ppc::gdi {

namespace {

// Rounds up to whole 16-bit words: 17 pixels at 1 bit take 2 words, or 4 bytes; 3 pixels at 24
// bits take 5 words, or 10 bytes.
int row_bytes(int width, int bits_per_pixel) { return ((width * bits_per_pixel + 15) / 16) * 2; }

}  // namespace

Bitmap::Bitmap(Size size, int bits_per_pixel)
    : pixels_(size, kBlack, bits_per_pixel == 1 ? PixelDepth::Monochrome : PixelDepth::Color),
      bits_per_pixel_(bits_per_pixel) {}

// The depth is read from pixels_, which is declared and so initialised first; the parameter has
// been moved from by then.
Bitmap::Bitmap(Surface pixels)
    : pixels_(std::move(pixels)), bits_per_pixel_(pixels_.is_monochrome() ? 1 : 32) {}

bool Bitmap::size_allowed(int width, int height) {
  return width >= 0 && height >= 0 && width <= kMaxSide && height <= kMaxSide;
}

std::optional<Bitmap> Bitmap::from_bits(int width, int height, UINT planes, UINT bits_per_pixel,
                                        const void* bits, std::string* error) {
  auto fail = [error](const char* why) -> std::optional<Bitmap> {
    if (error) *error = why;
    return std::nullopt;
  };
  if (!size_allowed(width, height)) return fail("bitmap size out of range");
  if (planes != 1) return fail("only one plane is supported");
  if (bits_per_pixel != 1 && bits_per_pixel != 24 && bits_per_pixel != 32) {
    return fail("only 1, 24 and 32 bits per pixel are supported");
  }
  const int bpp = static_cast<int>(bits_per_pixel);
  // Tested after the plane and depth checks, so an empty request with an unsupported depth still
  // fails.
  if (width == 0 || height == 0) {
    // As on the platform, an empty request gives a 1 x 1 monochrome bitmap.
    return Bitmap(Size{1, 1}, 1);
  }
  Bitmap bitmap(Size{width, height}, bpp);
  if (!bits) return bitmap;
  const auto* data = static_cast<const std::uint8_t*>(bits);
  const int stride = row_bytes(width, bpp);
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* row = data + static_cast<std::ptrdiff_t>(y) * stride;
    for (int x = 0; x < width; ++x) {
      Rgb colour;
      if (bpp == 1) {
        // The leftmost pixel is the top bit of its byte: x = 10 reads byte 1 with mask 0x20.
        colour = (row[x >> 3] & (0x80 >> (x & 7))) ? kWhite : kBlack;
      } else {
        const std::uint8_t* p = row + x * (bpp / 8);
        colour = make_rgb(p[2], p[1], p[0]);
      }
      bitmap.pixels_.set_pixel(x, y, colour);
    }
  }
  return bitmap;
}

BITMAP Bitmap::describe() const {
  BITMAP b{};
  b.bmType = 0;
  b.bmWidth = pixels_.width();
  b.bmHeight = pixels_.height();
  b.bmWidthBytes = row_bytes(pixels_.width(), bits_per_pixel_);
  b.bmPlanes = 1;
  b.bmBitsPixel = static_cast<WORD>(bits_per_pixel_);
  b.bmBits = nullptr;
  return b;
}

}  // namespace ppc::gdi
