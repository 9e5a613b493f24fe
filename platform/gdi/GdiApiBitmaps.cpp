/*
 * Runs the bitmap calls on a given Gdi. bit_blt(), pat_blt() and stretch_blt() all end in blit(),
 * which resolves the DCs and the brush under one Access and then takes the first path that fits: a
 * fill without a source, a copy of whole rows, a stretched column, or a pixel-by-pixel transfer
 * through apply_rop3(). transparent_image() has its own path, with a colour key in place of a
 * raster operation. The C functions at the end pass a kernel checkpoint and forward to the
 * caller's Gdi.
 */
#include "gdi/GdiApiBitmaps.h"

#include <cstdlib>

#include "gdi/GdiApiSupport.h"
#include "kernel/Current.h"

namespace ppc::gdi::api {

using detail::find_dc;

namespace {

// The ternary code sits in bits 16 to 23: SRCCOPY, 0x00CC0020, gives 0xCC.
std::uint8_t rop_code(DWORD rop) { return static_cast<std::uint8_t>((rop >> 16) & 0xFF); }
// The source matters if flipping its bit changes some result. The shift by 2 lines up each result
// for S = 1 with its partner for S = 0, and 0x33 keeps one of each pair: 0xCC leaves 0x33, so it
// reads the source; 0xF0 leaves 0, so it does not.
bool uses_source(std::uint8_t code) { return (((code >> 2) ^ code) & 0x33) != 0; }
// The same test for the pattern, whose bit has weight 4, hence the shift by 4: 0xF0 leaves 0x0F
// and needs the brush, 0xCC leaves 0 and does not.
bool uses_pattern(std::uint8_t code) { return (((code >> 4) ^ code) & 0x0F) != 0; }

// Where source pixels come from: a DC's target, or a bitmap.
struct Source {
  // Borrowed, not owned: a Source must not outlive the Access under which it was made.
  const Surface* pixels = nullptr;
  Point origin;  // added to source coordinates
  COLORREF text = RGB(0, 0, 0);
  COLORREF background = RGB(255, 255, 255);
};

// Empty when the DC has neither a target nor a bitmap; the callers then return FALSE.
std::optional<Source> source_of_dc(const DeviceContext& dc) {
  Source s;
  if (const Surface* target = dc.target()) {
    s.pixels = target;
  } else if (dc.bitmap()) {
    s.pixels = &dc.bitmap()->pixels();  // the default bitmap: one black pixel
  } else {
    return std::nullopt;
  }
  s.origin = dc.origin();
  s.text = dc.text_colour();
  s.background = dc.background_colour();
  return s;
}

// Converts a source pixel to the destination's depth, as the platform does.
Rgb convert(Rgb pixel, const Surface& from, const Surface& to, const Source& source,
            const DeviceContext& destination) {
  if (from.is_monochrome() && !to.is_monochrome()) {
    return pixel == kWhite ? to_rgb(destination.background_colour())
                           : to_rgb(destination.text_colour());
  }
  if (!from.is_monochrome() && to.is_monochrome()) {
    return pixel == to_rgb(source.background) ? kWhite : kBlack;
  }
  return pixel;
}

// The pixels a possibly negative extent covers, reporting whether it mirrors. As with a
// positive extent, the start pixel is included and the end excluded: a width of -4 from x = 3
// covers x = 3, 2, 1, 0.
Rect normalise(int x, int y, int width, int height, bool& mirror_x, bool& mirror_y) {
  mirror_x = width < 0;
  mirror_y = height < 0;
  // Worked out in 64 bits because x + width can leave the int range. The + 1 keeps the start
  // pixel: x = 3 with width -4 gives left = 0 and an extent of 4.
  const long long left = mirror_x ? static_cast<long long>(x) + width + 1 : x;
  const long long top = mirror_y ? static_cast<long long>(y) + height + 1 : y;
  return Rect::from_extent(left, top, std::llabs(width), std::llabs(height));
}

// Expects rectangles with their mirroring already taken out into the flags. FALSE means a DC that
// cannot be found or a source without pixels; having nothing to paint, through a null brush or a
// missing painter, still counts as success.
BOOL blit(Gdi& gdi, HDC destination, Rect target, bool dst_mirror_x, bool dst_mirror_y, HDC source,
          Rect from, bool src_mirror_x, bool src_mirror_y, DWORD rop) {
  const std::uint8_t code = rop_code(rop);
  auto a = gdi.access();
  auto dst = find_dc(a, destination);
  if (!dst) return FALSE;
  std::optional<Source> src;
  // The source handle is looked up only when the operation reads it, so a pattern or invert
  // operation may pass a null source.
  if (uses_source(code)) {
    auto src_dc = find_dc(a, source);
    if (!src_dc) return FALSE;
    src = source_of_dc(*src_dc);
    if (!src) return FALSE;
  }
  // Black merely fills the place when the code ignores the pattern; its bits then cannot affect
  // the result.
  std::optional<Rgb> pattern = kBlack;
  if (uses_pattern(code)) {
    pattern = dst->brush().colour(a.sys_colors());
    if (!pattern) return TRUE;  // the null brush paints nothing
  }
  auto painter = dst->painter();
  if (!painter) return TRUE;
  Surface& out = painter->surface();
  const Rgb p = out.quantize(*pattern);

  // Without a source, 0 is passed in its place and has no effect on the result. DSTINVERT (0x55),
  // for example, comes out as the complement of the destination pixel.
  if (!src) {
    painter->for_each_visible(target, [&](int x, int y) {
      out.set_pixel(x, y, apply_rop3(code, p, 0, out.pixel(x, y)));
    });
    return TRUE;
  }
  // Copying within one surface reads from a snapshot, so overlapping areas move intact.
  Surface snapshot;
  const Surface* pixels = src->pixels;
  if (pixels == &out) {
    snapshot = *pixels;
    pixels = &snapshot;
  }
  // The source rectangle moves to surface coordinates here, while `target` is handed to the
  // painter in the destination DC's own coordinates.
  const Rect source_rect = from.translated(src->origin);
  // Mirroring on both sides cancels out, so only a difference between the two flags flips the
  // image.
  const bool mirror_x = src_mirror_x != dst_mirror_x;
  const bool mirror_y = src_mirror_y != dst_mirror_y;
  if (code == 0xCC && !mirror_x && !mirror_y && target.size() == source_rect.size() &&
      pixels->is_monochrome() == out.is_monochrome()) {
    // A plain copy between surfaces of one depth changes no value: rows are moved whole.
    painter->copy(target.top_left(), *pixels, source_rect);
    return TRUE;
  }
  if (code == 0xCC && !mirror_y && source_rect.width() == 1 &&
      target.height() == source_rect.height() && pixels->is_monochrome() == out.is_monochrome()) {
    // One column stretched sideways, as gradients are drawn: every row is a fill (mirroring a
    // single column changes nothing).
    painter->stretch_column(target, *pixels, source_rect.left, source_rect.top);
    return TRUE;
  }
  const DeviceContext& dst_ref = *dst;
  // The depth conversion comes before the raster operation, so a monochrome source is combined as
  // the destination's text and background colours, not as black and white.
  painter->transfer(target, *pixels, source_rect, mirror_x, mirror_y,
                    [&](Rgb s, Rgb d, Point) -> std::optional<Rgb> {
                      const Rgb converted = convert(s, *pixels, out, *src, dst_ref);
                      return apply_rop3(code, p, converted, d);
                    });
  return TRUE;
}

}  // namespace

// Works on all 24 bits at once. For each set bit i of `code` it finds the positions where pattern,
// source and destination spell i, and ORs them together. SRCAND (0x88) has bits 3 and 7 set, both
// with S = D = 1 and differing only in the pattern, which leaves source & destination.
Rgb apply_rop3(std::uint8_t code, Rgb pattern, Rgb source, Rgb destination) {
  if (code == 0xCC) return source;  // SRCCOPY, by far the most common
  Rgb result = 0;
  for (int i = 0; i < 8; ++i) {
    if (!((code >> i) & 1)) continue;
    const Rgb pt = (i & 4) ? pattern : ~pattern;
    const Rgb st = (i & 2) ? source : ~source;
    const Rgb dt = (i & 1) ? destination : ~destination;
    result |= pt & st & dt;
  }
  // The complements also set the bits above the 24 colour bits, which must not reach the surface.
  return result & 0xFFFFFF;
}

HBITMAP create_compatible_bitmap(Gdi& gdi, HDC dc, int width, int height) {
  if (!Bitmap::size_allowed(width, height)) return nullptr;
  auto a = gdi.access();
  int bits = 16;  // the display's depth
  // A null DC is accepted and means the display's depth; a handle that is not a DC fails.
  if (dc) {
    auto context = find_dc(a, dc);
    if (!context) return nullptr;
    // A memory DC makes bitmaps like the one it holds: monochrome while it has only its
    // default bitmap, as on the platform.
    if (context->type() == DeviceContext::Type::Memory && context->bitmap()) {
      bits = context->bitmap()->bits_per_pixel();
    }
  }
  std::shared_ptr<Bitmap> bitmap;
  // A zero side that passed the size check gives a 1 x 1 monochrome bitmap whatever the DC's
  // depth.
  if (width == 0 || height == 0) {
    bitmap = std::make_shared<Bitmap>(Size{1, 1}, 1);
  } else {
    bitmap = std::make_shared<Bitmap>(Size{width, height}, bits);
  }
  return static_cast<HBITMAP>(a.objects().insert(std::move(bitmap)));
}

// The caller's bits are read before the lock is taken, so other threads do not wait for it, and
// refused input leaves nothing in the object table.
HBITMAP create_bitmap(Gdi& gdi, int width, int height, UINT planes, UINT bits_per_pixel,
                      const void* bits) {
  auto made = Bitmap::from_bits(width, height, planes, bits_per_pixel, bits);
  if (!made) return nullptr;
  auto a = gdi.access();
  return static_cast<HBITMAP>(a.objects().insert(std::make_shared<Bitmap>(std::move(*made))));
}

BOOL bit_blt(Gdi& gdi, HDC destination, int x, int y, int width, int height, HDC source,
             int x_source, int y_source, DWORD rop) {
  // A negative extent is normalised away here, not mirrored as in stretch_blt(). The source takes
  // the target's resulting size, so this call never scales.
  const Rect target = Rect::from_extent(x, y, width, height).normalized();
  const Rect from = Rect::from_extent(x_source, y_source, target.width(), target.height());
  return blit(gdi, destination, target, false, false, source, from, false, false, rop);
}

BOOL pat_blt(Gdi& gdi, HDC dc, int x, int y, int width, int height, DWORD rop) {
  // There is no source DC to read, so codes that need one are refused. This is also what allows
  // the null handle passed on below: blit() never looks it up.
  if (uses_source(rop_code(rop))) return FALSE;
  return bit_blt(gdi, dc, x, y, width, height, nullptr, 0, 0, rop);
}

// Negative extents on either side become mirror flags, which blit() compares with each other.
BOOL stretch_blt(Gdi& gdi, HDC destination, int x, int y, int width, int height, HDC source,
                 int x_source, int y_source, int width_source, int height_source, DWORD rop) {
  bool dmx, dmy, smx, smy;
  const Rect target = normalise(x, y, width, height, dmx, dmy);
  const Rect from = normalise(x_source, y_source, width_source, height_source, smx, smy);
  return blit(gdi, destination, target, dmx, dmy, source, from, smx, smy, rop);
}

BOOL transparent_image(Gdi& gdi, HDC destination, int x, int y, int width, int height,
                       HGDIOBJ source, int x_source, int y_source, int width_source,
                       int height_source, COLORREF transparent) {
  // Unlike stretch_blt(), a zero or negative extent is an error, so no mirroring arises below.
  if (width <= 0 || height <= 0 || width_source <= 0 || height_source <= 0) return FALSE;
  auto a = gdi.access();
  auto dst = find_dc(a, destination);
  if (!dst) return FALSE;
  auto found = a.objects().find(source);
  if (!found) return FALSE;
  const Surface* pixels = nullptr;
  Point origin;
  // The handle's own type decides: a DC contributes its origin, while a bare bitmap is read from
  // (0, 0).
  if (auto src_dc = std::dynamic_pointer_cast<DeviceContext>(found)) {
    auto src = source_of_dc(*src_dc);
    if (!src) return FALSE;
    pixels = src->pixels;
    origin = src->origin;
  } else if (auto bitmap = std::dynamic_pointer_cast<Bitmap>(found)) {
    pixels = &bitmap->pixels();
  } else {
    return FALSE;
  }
  auto painter = dst->painter();
  if (!painter) return TRUE;
  // As in blit(), a source that is also the destination is read from a copy, so pixels already
  // written are not read again.
  Surface snapshot;
  if (pixels == &painter->surface()) {
    snapshot = *pixels;
    pixels = &snapshot;
  }
  const Rgb key = to_rgb(transparent);
  // Summed in 64 bits, since the offset plus the DC's origin can leave the int range.
  const Rect from =
      Rect::from_extent(static_cast<long long>(x_source) + origin.x,
                        static_cast<long long>(y_source) + origin.y, width_source, height_source);
  painter->transfer(Rect::from_extent(x, y, width, height), *pixels, from, false, false,
                    [&](Rgb s, Rgb, Point) -> std::optional<Rgb> {
                      // Only an exact match with the key is skipped; the empty result leaves the
                      // destination pixel as it is.
                      if (s == key) return std::nullopt;
                      return s;
                    });
  return TRUE;
}

}  // namespace ppc::gdi::api

// --- The C functions ---------------------------------------------------------------------------

using ppc::gdi::current_gdi;
namespace api = ppc::gdi::api;

// In this and the wrappers below the checkpoint comes before the call that takes the Gdi lock.
// Keep that order, because the Gdi lock must never be held around the kernel's.
PPCAPI HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height) {
  ppc::kernel::checkpoint();
  return api::create_compatible_bitmap(current_gdi(), dc, width, height);
}
PPCAPI HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel,
                            const void* bits) {
  ppc::kernel::checkpoint();
  return api::create_bitmap(current_gdi(), width, height, planes, bitsPerPixel, bits);
}
PPCAPI BOOL BitBlt(HDC destination, int x, int y, int width, int height, HDC source, int xSource,
                   int ySource, DWORD rop) {
  ppc::kernel::checkpoint();
  return api::bit_blt(current_gdi(), destination, x, y, width, height, source, xSource, ySource,
                      rop);
}
PPCAPI BOOL PatBlt(HDC dc, int x, int y, int width, int height, DWORD rop) {
  ppc::kernel::checkpoint();
  return api::pat_blt(current_gdi(), dc, x, y, width, height, rop);
}
PPCAPI BOOL StretchBlt(HDC destination, int x, int y, int width, int height, HDC source,
                       int xSource, int ySource, int widthSource, int heightSource, DWORD rop) {
  ppc::kernel::checkpoint();
  return api::stretch_blt(current_gdi(), destination, x, y, width, height, source, xSource, ySource,
                          widthSource, heightSource, rop);
}
PPCAPI BOOL TransparentImage(HDC destination, int x, int y, int width, int height, HGDIOBJ source,
                             int xSource, int ySource, int widthSource, int heightSource,
                             COLORREF transparent) {
  ppc::kernel::checkpoint();
  return api::transparent_image(current_gdi(), destination, x, y, width, height, source, xSource,
                                ySource, widthSource, heightSource, transparent);
}
// Does the same work as TransparentImage; the HDC and the UINT key simply convert to the wider
// handle type and to COLORREF.
PPCAPI BOOL TransparentBlt(HDC destination, int x, int y, int width, int height, HDC source,
                           int xSource, int ySource, int widthSource, int heightSource,
                           UINT transparent) {
  ppc::kernel::checkpoint();
  return api::transparent_image(current_gdi(), destination, x, y, width, height, source, xSource,
                                ySource, widthSource, heightSource, transparent);
}
