// Image lists: ImageList_Create and the calls on a list.
#include "gdi/GdiApiIcons.h"
#include "gdi/GdiApiSupport.h"
#include "gdi/ImageList.h"
#include "kernel/Current.h"

namespace ppc::gdi::api {

using detail::find_dc;

// The initial and grow counts are accepted for the API's sake and ignored. The size given here is
// that of one image, and it must be positive and within the limits that bitmaps have.
HIMAGELIST image_list_create(Gdi& gdi, int cx, int cy, UINT flags, int, int) {
  if (cx <= 0 || cy <= 0 || !Bitmap::size_allowed(cx, cy)) return nullptr;
  auto a = gdi.access();
  return static_cast<HIMAGELIST>(
      a.objects().insert(std::make_shared<ImageList>(Size{cx, cy}, flags)));
}

BOOL image_list_destroy(Gdi& gdi, HIMAGELIST list) {
  auto a = gdi.access();
  // Only a handle that really is an image list is erased; a bitmap or icon handle gives FALSE and
  // stays in the table.
  if (!a.objects().find_as<ImageList>(list)) return FALSE;
  return a.objects().erase(list) ? TRUE : FALSE;
}

int image_list_get_image_count(Gdi& gdi, HIMAGELIST list) {
  auto a = gdi.access();
  auto found = a.objects().find_as<ImageList>(list);
  // An unknown list gives 0, the same answer as an empty one.
  return found ? found->count() : 0;
}

BOOL image_list_get_icon_size(Gdi& gdi, HIMAGELIST list, int* cx, int* cy) {
  // Both outputs are required. They are written only after the list is found, so a failed call
  // leaves the caller's values alone.
  if (!cx || !cy) return FALSE;
  auto a = gdi.access();
  auto found = a.objects().find_as<ImageList>(list);
  if (!found) return FALSE;
  *cx = found->image_size().width;
  *cy = found->image_size().height;
  return TRUE;
}

// Passes the bitmap's pixels to the list as a strip, with transparency taken from the optional
// mask bitmap. Returns -1 if a handle does not resolve, otherwise whatever add_strip reports.
int image_list_add(Gdi& gdi, HIMAGELIST list, HBITMAP image, HBITMAP mask) {
  auto a = gdi.access();
  auto found = a.objects().find_as<ImageList>(list);
  auto bitmap = a.objects().find_as<Bitmap>(image);
  if (!found || !bitmap) return -1;
  std::shared_ptr<Bitmap> mask_bitmap;
  // A null mask means no mask at all, while a non-null handle that is not a bitmap fails the call
  // before the list changes.
  if (mask) {
    mask_bitmap = a.objects().find_as<Bitmap>(mask);
    if (!mask_bitmap) return -1;
  }
  return found->add_strip(bitmap->pixels(), mask_bitmap ? &mask_bitmap->pixels() : nullptr,
                          std::nullopt);
}

// Same path as image_list_add, but transparency comes from a key colour instead of a mask bitmap,
// so add_strip gets a null mask and the converted colour.
int image_list_add_masked(Gdi& gdi, HIMAGELIST list, HBITMAP image, COLORREF mask) {
  auto a = gdi.access();
  auto found = a.objects().find_as<ImageList>(list);
  auto bitmap = a.objects().find_as<Bitmap>(image);
  if (!found || !bitmap) return -1;
  return found->add_strip(bitmap->pixels(), nullptr, to_rgb(mask));
}

// Puts an icon's image into the list at the index. ImageList_AddIcon also comes through here with
// index -1, so negative indexes must not be rejected before replace sees them.
int image_list_replace_icon(Gdi& gdi, HIMAGELIST list, int index, HICON icon) {
  auto a = gdi.access();
  auto found = a.objects().find_as<ImageList>(list);
  auto source = a.objects().find_as<Icon>(icon);
  if (!found || !source) return -1;
  const Size size = found->image_size();
  // An icon can hold several images, and the one to use is picked by the longer side of the list's
  // image size: a 16 by 24 list asks for 24.
  return found->replace(index, source->image_for(std::max(size.width, size.height)));
}

BOOL image_list_remove(Gdi& gdi, HIMAGELIST list, int index) {
  auto a = gdi.access();
  auto found = a.objects().find_as<ImageList>(list);
  // The condition groups as (found && remove) ? TRUE : FALSE, so remove is not called on a missing
  // list.
  return found && found->remove(index) ? TRUE : FALSE;
}

BOOL image_list_draw(Gdi& gdi, HIMAGELIST list, int index, HDC dc, int x, int y, UINT style) {
  auto a = gdi.access();
  auto found = a.objects().find_as<ImageList>(list);
  auto context = find_dc(a, dc);
  // The index is checked before the painter is asked for, so a bad index fails even when the DC
  // has nothing to draw on.
  if (!found || !context || !found->image(index)) return FALSE;
  auto painter = context->painter();
  if (!painter) return TRUE;
  // The highlight colour is read at each draw, so a change made through SetSysColors shows in the
  // next one.
  const Rgb highlight = to_rgb(a.sys_colors().colour(COLOR_HIGHLIGHT));
  return found->draw(*painter, index, Point::clamped(x, y), style, highlight) ? TRUE : FALSE;
}

COLORREF image_list_set_bk_color(Gdi& gdi, HIMAGELIST list, COLORREF colour) {
  auto a = gdi.access();
  auto found = a.objects().find_as<ImageList>(list);
  // CLR_NONE stands for a list that was not found; otherwise the result is what set_background
  // returns.
  return found ? found->set_background(colour) : CLR_NONE;
}

COLORREF image_list_get_bk_color(Gdi& gdi, HIMAGELIST list) {
  auto a = gdi.access();
  auto found = a.objects().find_as<ImageList>(list);
  return found ? found->background() : CLR_NONE;
}

HICON image_list_get_icon(Gdi& gdi, HIMAGELIST list, int index, UINT) {
  auto a = gdi.access();
  auto found = a.objects().find_as<ImageList>(list);
  // The image must exist before it is dereferenced below; an index without one gives a null
  // handle.
  if (!found || !found->image(index)) return nullptr;
  // The list's image is copied into a new single-image icon, which gets its own handle. Removing
  // the image or destroying the list leaves that icon in the table, and the caller ends it with
  // DestroyIcon. The flags are ignored.
  std::vector<IconImage> images{*found->image(index)};
  return static_cast<HICON>(a.objects().insert(Icon::make(std::move(images))));
}

}  // namespace ppc::gdi::api

// --- The C functions ---------------------------------------------------------------------------

using ppc::gdi::current_gdi;
namespace api = ppc::gdi::api;

PPCAPI HIMAGELIST ImageList_Create(int cx, int cy, UINT flags, int initial, int grow) {
  // The checkpoint runs before the api function opens its access to the Gdi, and that access ends
  // when the function returns, so no wrapper here holds it during a checkpoint.
  ppc::kernel::checkpoint();
  return api::image_list_create(current_gdi(), cx, cy, flags, initial, grow);
}
PPCAPI BOOL ImageList_Destroy(HIMAGELIST list) {
  ppc::kernel::checkpoint();
  return api::image_list_destroy(current_gdi(), list);
}
PPCAPI int ImageList_GetImageCount(HIMAGELIST list) {
  ppc::kernel::checkpoint();
  return api::image_list_get_image_count(current_gdi(), list);
}
PPCAPI BOOL ImageList_GetIconSize(HIMAGELIST list, int* cx, int* cy) {
  ppc::kernel::checkpoint();
  return api::image_list_get_icon_size(current_gdi(), list, cx, cy);
}
PPCAPI int ImageList_Add(HIMAGELIST list, HBITMAP image, HBITMAP mask) {
  ppc::kernel::checkpoint();
  return api::image_list_add(current_gdi(), list, image, mask);
}
PPCAPI int ImageList_AddMasked(HIMAGELIST list, HBITMAP image, COLORREF mask) {
  ppc::kernel::checkpoint();
  return api::image_list_add_masked(current_gdi(), list, image, mask);
}
PPCAPI int ImageList_ReplaceIcon(HIMAGELIST list, int index, HICON icon) {
  ppc::kernel::checkpoint();
  return api::image_list_replace_icon(current_gdi(), list, index, icon);
}
PPCAPI int ImageList_AddIcon(HIMAGELIST list, HICON icon) {
  ppc::kernel::checkpoint();
  // Adding is replacing at index -1.
  return api::image_list_replace_icon(current_gdi(), list, -1, icon);
}
PPCAPI BOOL ImageList_Remove(HIMAGELIST list, int index) {
  ppc::kernel::checkpoint();
  return api::image_list_remove(current_gdi(), list, index);
}
PPCAPI BOOL ImageList_Draw(HIMAGELIST list, int index, HDC dc, int x, int y, UINT style) {
  ppc::kernel::checkpoint();
  return api::image_list_draw(current_gdi(), list, index, dc, x, y, style);
}
PPCAPI COLORREF ImageList_SetBkColor(HIMAGELIST list, COLORREF color) {
  ppc::kernel::checkpoint();
  return api::image_list_set_bk_color(current_gdi(), list, color);
}
PPCAPI COLORREF ImageList_GetBkColor(HIMAGELIST list) {
  ppc::kernel::checkpoint();
  return api::image_list_get_bk_color(current_gdi(), list);
}
PPCAPI HICON ImageList_GetIcon(HIMAGELIST list, int index, UINT flags) {
  ppc::kernel::checkpoint();
  return api::image_list_get_icon(current_gdi(), list, index, flags);
}
