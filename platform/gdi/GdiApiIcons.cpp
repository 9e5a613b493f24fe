// Icons: DrawIconEx, CreateIconIndirect, DestroyIcon.
#include "gdi/GdiApiIcons.h"

#include "gdi/GdiApiSupport.h"
#include "kernel/Current.h"

namespace ppc::gdi::api {

using detail::find_dc;

namespace {

// An icon from a colour bitmap and a mask that is white where the icon is transparent. Without
// a colour bitmap, the mask is twice as high: the transparency mask on top, the (black and
// white) image below.
std::optional<IconImage> icon_image(const Bitmap* colour, const Bitmap& mask) {
  // With no colour bitmap, the image is read from the mask's own lower half. A 32 by 64 mask gives
  // width 32, height 32 and colour_top 32, so image row 0 comes from mask row 32 while its
  // transparency comes from mask row 0.
  const Surface& m = mask.pixels();
  const Surface* pixels = colour ? &colour->pixels() : &m;
  const int width = colour ? pixels->width() : m.width();
  const int height = colour ? pixels->height() : m.height() / 2;
  const int colour_top = colour ? 0 : height;
  // A mask of height 1 without a colour bitmap halves to 0 and ends here.
  if (width <= 0 || height <= 0) return std::nullopt;
  Surface image(Size{width, height});
  // Pixels start opaque (1), and only a light mask pixel clears one. Where the colour bitmap is
  // larger than the mask, the part the mask does not cover stays opaque.
  std::vector<std::uint8_t> opaque(static_cast<std::size_t>(width) * height, 1);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      image.set_pixel(x, y, pixels->pixel(x, y + colour_top));
      if (m.bounds().contains({x, y}) && luminance(m.pixel(x, y)) >= 128) {
        opaque[static_cast<std::size_t>(y) * width + x] = 0;
      }
    }
  }
  return IconImage(std::move(image), std::move(opaque));
}

}  // namespace

BOOL draw_icon_ex(Gdi& gdi, HDC dc, int x, int y, HICON icon, int cx, int cy, UINT,
                  HBRUSH background, UINT flags) {
  // At least one of the image and mask bits must be set. Zero sizes are allowed because they ask
  // for a default below.
  if ((flags & DI_NORMAL) == 0 || cx < 0 || cy < 0) return FALSE;
  auto a = gdi.access();
  auto context = find_dc(a, dc);
  auto found = a.objects().find_as<Icon>(icon);
  if (!context || !found) return FALSE;
  detail::BrushArgument fill;
  // The brush is resolved before anything is painted, so a bad handle fails without leaving a
  // half-drawn icon.
  if (background) {
    fill = detail::resolve_brush(a, background);
    if (!fill.valid) return FALSE;
  }
  const bool default_size = (flags & DI_DEFAULTSIZE) != 0;
  const IconImage* image = &found->primary();
  Size size = image->size();
  // Each zero dimension is filled in by itself: 32 with DI_DEFAULTSIZE, otherwise the primary
  // image's own. With a 16 by 16 primary, cx 48 and cy 0 give 48 by 16, and the image is then
  // chosen for 48, the larger side.
  if (cx != 0 || cy != 0 || default_size) {
    size = {cx ? cx : (default_size ? kDefaultIconSize : size.width),
            cy ? cy : (default_size ? kDefaultIconSize : size.height)};
    image = &found->image_for(std::max(size.width, size.height));
  }
  auto painter = context->painter();
  // A valid DC that yields no painter has nothing to draw on, which counts as success.
  if (!painter) return TRUE;
  const Rect destination = Rect::from_extent(x, y, size.width, size.height);
  if (fill.colour) painter->fill_rect(destination, *fill.colour);
  IconPaint mode = IconPaint::Normal;
  if ((flags & DI_NORMAL) == DI_IMAGE) mode = IconPaint::Image;
  if ((flags & DI_NORMAL) == DI_MASK) mode = IconPaint::Mask;
  image->paint(*painter, destination, mode);
  return TRUE;
}

HICON create_icon_indirect(Gdi& gdi, const ICONINFO* info) {
  if (!info) return nullptr;
  auto a = gdi.access();
  auto mask = a.objects().find_as<Bitmap>(info->hbmMask);
  if (!mask) return nullptr;
  std::shared_ptr<Bitmap> colour;
  // A null colour handle selects the double-height mask layout, but a handle that is not a bitmap
  // is an error and does not fall back to that layout.
  if (info->hbmColor) {
    colour = a.objects().find_as<Bitmap>(info->hbmColor);
    if (!colour) return nullptr;
  }
  auto image = icon_image(colour.get(), *mask);
  if (!image) return nullptr;
  std::vector<IconImage> images;
  images.push_back(std::move(*image));
  // The pixels were copied out of the bitmaps, so the icon does not depend on them afterwards.
  return static_cast<HICON>(a.objects().insert(Icon::make(std::move(images))));
}

BOOL destroy_icon(Gdi& gdi, HICON icon) {
  auto a = gdi.access();
  // The typed lookup stops this call from erasing a handle of another kind.
  if (!a.objects().find_as<Icon>(icon)) return FALSE;
  return a.objects().erase(icon) ? TRUE : FALSE;
}

}  // namespace ppc::gdi::api

// --- The C functions ---------------------------------------------------------------------------

using ppc::gdi::current_gdi;
namespace api = ppc::gdi::api;

PPCAPI BOOL DrawIconEx(HDC dc, int x, int y, HICON icon, int cx, int cy, UINT step,
                       HBRUSH background, UINT flags) {
  ppc::kernel::checkpoint();
  return api::draw_icon_ex(current_gdi(), dc, x, y, icon, cx, cy, step, background, flags);
}
PPCAPI BOOL DrawIcon(HDC dc, int x, int y, HICON icon) {
  ppc::kernel::checkpoint();
  // Zero sizes without DI_DEFAULTSIZE draw the primary image at its own size.
  return api::draw_icon_ex(current_gdi(), dc, x, y, icon, 0, 0, 0, nullptr, DI_NORMAL);
}
PPCAPI HICON CreateIconIndirect(ICONINFO* info) {
  ppc::kernel::checkpoint();
  return api::create_icon_indirect(current_gdi(), info);
}
PPCAPI BOOL DestroyIcon(HICON icon) {
  ppc::kernel::checkpoint();
  return api::destroy_icon(current_gdi(), icon);
}
