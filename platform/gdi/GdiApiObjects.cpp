/*
 * Creates, selects, describes and deletes GDI objects, and reads and changes the state of device
 * contexts. Handles are resolved through the object table reached by gdi.access(), and code that
 * treats object kinds differently switches on the kind stored in the object found. Bitmaps carry a
 * link to the memory DC they are selected into: selection and deletion both consult it, and
 * deleting the DC has to release it first. Bad handles and arguments are reported through the
 * return value of each call, such as null, 0, FALSE, ERROR or CLR_INVALID. The C functions at the
 * end pass a checkpoint and then forward to the api functions with current_gdi().
 */
#include "gdi/GdiApiObjects.h"

#include <algorithm>
#include <cstring>

#include "gdi/GdiApiSupport.h"
#include "kernel/Current.h"

namespace ppc::gdi::api {

using detail::find_dc;

namespace {

// The depth the handset's display reports.
constexpr int kScreenBitsPerPixel = 16;
constexpr int kDotsPerInch = 96;

// Gives GetObjectW its size rules. A null buffer asks for the size needed; otherwise at most size
// bytes are copied and the number copied is returned. For a 16-byte value, size 10 copies 10 bytes
// and size 100 copies 16.
template <typename T>
int copy_out(const T& value, int size, void* buffer) {
  if (!buffer) return static_cast<int>(sizeof(T));
  // Negative sizes must stop here, since the cast to size_t below would turn them into huge
  // lengths.
  if (size <= 0) return 0;
  const int n = std::min(size, static_cast<int>(sizeof(T)));
  std::memcpy(buffer, &value, static_cast<std::size_t>(n));
  return n;
}

// Styles other than these three give no value, which makes create_pen fail instead of substituting
// a solid line.
std::optional<PenStyle> pen_style(int style) {
  switch (style) {
    case PS_SOLID: return PenStyle::Solid;
    case PS_DASH: return PenStyle::Dash;
    case PS_NULL: return PenStyle::Null;
    default: return std::nullopt;
  }
}

// Inverse of pen_style, used when a pen is described. A new PenStyle needs a case in both, or it
// would be reported as solid.
int api_pen_style(PenStyle style) {
  switch (style) {
    case PenStyle::Solid: return PS_SOLID;
    case PenStyle::Dash: return PS_DASH;
    case PenStyle::Null: return PS_NULL;
  }
  return PS_SOLID;
}

}  // namespace

// Stock handles come from the stock module, so nothing is inserted and the Gdi is not used.
HGDIOBJ get_stock_object(Gdi&, int index) { return stock::handle(index); }

HPEN create_pen(Gdi& gdi, int style, int width, COLORREF colour) {
  const auto kind = pen_style(style);
  // A negative width is refused, but 0 is valid and becomes 1 below, so a pen made with width 0 is
  // later described with width 1.
  if (!kind || width < 0) return nullptr;
  auto a = gdi.access();
  return static_cast<HPEN>(
      a.objects().insert(std::make_shared<Pen>(*kind, std::max(1, width), to_rgb(colour))));
}

HPEN create_pen_indirect(Gdi& gdi, const LOGPEN* pen) {
  if (!pen) return nullptr;
  // Only the x part of the width counts; y is ignored, and get_object reports it as 0.
  return create_pen(gdi, static_cast<int>(pen->lopnStyle), pen->lopnWidth.x, pen->lopnColor);
}

HBRUSH create_solid_brush(Gdi& gdi, COLORREF colour) {
  auto a = gdi.access();
  return static_cast<HBRUSH>(
      a.objects().insert(std::make_shared<Brush>(Brush::solid(to_rgb(colour)))));
}

// Selects by the object's own kind, so the caller does not name a slot. Returns the result of the
// context's select call, or null if either handle is unknown or the object cannot go into this DC.
HGDIOBJ select_object(Gdi& gdi, HDC dc, HGDIOBJ object) {
  auto a = gdi.access();
  auto context = find_dc(a, dc);
  auto found = a.objects().find(object);
  if (!context || !found) return nullptr;
  switch (found->kind()) {
    // The static casts in this switch rely on the kind matching the real class of the object.
    case ObjectKind::Pen: return context->select_pen(object, std::static_pointer_cast<Pen>(found));
    case ObjectKind::Brush:
      return context->select_brush(object, std::static_pointer_cast<Brush>(found));
    case ObjectKind::Font:
      return context->select_font(object, std::static_pointer_cast<Font>(found));
    case ObjectKind::Bitmap: {
      auto bitmap = std::static_pointer_cast<Bitmap>(found);
      // Window DCs draw to a target of their own and take no bitmap.
      if (context->type() != DeviceContext::Type::Memory) return nullptr;
      // A bitmap lives in one memory DC at a time; reselecting it where it is changes nothing.
      if (bitmap->selected_into() && bitmap->selected_into() != context.get()) return nullptr;
      return context->select_bitmap(object, std::move(bitmap));
    }
    // DCs, icons and image lists cannot be selected.
    default: return nullptr;
  }
}

BOOL delete_object(Gdi& gdi, HGDIOBJ object) {
  auto a = gdi.access();
  auto found = a.objects().find(object);
  if (!found) return FALSE;
  // Deleting a stock object reports success but leaves it in place. This must come before the
  // switch, which would otherwise go on to erase it.
  if (stock::is_stock(object)) return TRUE;
  switch (found->kind()) {
    case ObjectKind::Pen:
    case ObjectKind::Brush:
    // These are erased without asking whether a DC has them selected, unlike bitmaps.
    case ObjectKind::Font: break;
    case ObjectKind::Bitmap:
      // A selected bitmap stays until another one replaces it in the DC or delete_dc releases it.
      if (std::static_pointer_cast<Bitmap>(found)->selected_into()) return FALSE;
      break;
    default: return FALSE;  // DCs, icons and image lists have calls of their own
  }
  return a.objects().erase(object) ? TRUE : FALSE;
}

// Builds the API structure that fits the object's kind and hands it to copy_out, so the
// null-buffer and short-buffer rules are the same for pens, brushes, fonts and bitmaps. Returns 0
// for an unknown handle or another kind.
int get_object(Gdi& gdi, HGDIOBJ object, int size, void* buffer) {
  auto a = gdi.access();
  auto found = a.objects().find(object);
  if (!found) return 0;
  switch (found->kind()) {
    case ObjectKind::Pen: {
      const auto& pen = static_cast<const Pen&>(*found);
      const LOGPEN lp{static_cast<UINT>(api_pen_style(pen.style())),
                      {pen.width(), 0},
                      to_colorref(pen.colour())};
      return copy_out(lp, size, buffer);
    }
    case ObjectKind::Brush: {
      const auto& brush = static_cast<const Brush&>(*found);
      // The colour is resolved against the current system colours at the time of the call. A brush
      // without a colour is reported as BS_NULL with colour 0.
      const auto colour = brush.colour(a.sys_colors());
      const LOGBRUSH lb{colour ? BS_SOLID : BS_NULL, colour ? to_colorref(*colour) : 0, 0};
      return copy_out(lb, size, buffer);
    }
    case ObjectKind::Font:
      return copy_out(static_cast<const Font&>(*found).logfont(), size, buffer);
    case ObjectKind::Bitmap:
      return copy_out(static_cast<const Bitmap&>(*found).describe(), size, buffer);
    default: return 0;
  }
}

DWORD get_object_type(Gdi& gdi, HGDIOBJ object) {
  auto a = gdi.access();
  auto found = a.objects().find(object);
  if (!found) return 0;
  switch (found->kind()) {
    case ObjectKind::Pen:
    case ObjectKind::Brush:
    case ObjectKind::Dc:
    case ObjectKind::Font:
    case ObjectKind::Bitmap:
    // The enumerator's value is returned as the API's type number, so these ObjectKind values have
    // to equal the matching OBJ_ constants.
    case ObjectKind::MemoryDc: return static_cast<DWORD>(found->kind());
    // Icons and image lists have no type number here and give 0, like an unknown handle.
    default: return 0;
  }
}

HGDIOBJ get_current_object(Gdi& gdi, HDC dc, UINT type) {
  auto a = gdi.access();
  auto context = find_dc(a, dc);
  if (!context) return nullptr;
  switch (type) {
    case OBJ_PEN: return context->selected_handle(ObjectKind::Pen);
    case OBJ_BRUSH: return context->selected_handle(ObjectKind::Brush);
    case OBJ_FONT: return context->selected_handle(ObjectKind::Font);
    case OBJ_BITMAP: return context->selected_handle(ObjectKind::Bitmap);
    // Other types, including valid ones such as OBJ_DC, have no selected object to return.
    default: return nullptr;
  }
}

DWORD get_sys_color(Gdi& gdi, int index) {
  const auto i = SysColors::index_of(index);
  // An index outside the table gives 0, which is also the value of black, so the result alone does
  // not reveal a bad index.
  if (!i) return 0;
  auto a = gdi.access();
  return a.sys_colors().colour(*i);
}

HBRUSH get_sys_color_brush(Gdi&, int index) {
  const auto i = SysColors::index_of(index);
  if (!i) return nullptr;
  // Nothing is created or inserted: the handle comes from the stock module.
  return static_cast<HBRUSH>(stock::system_brush_handle(*i));
}

BOOL set_sys_colors(Gdi& gdi, int count, const int* elements, const COLORREF* values) {
  // A count of 0 succeeds even with null arrays; a positive count needs both.
  if (count < 0 || (count > 0 && (!elements || !values))) return FALSE;
  // Every index is checked before any colour changes, so a bad entry changes nothing.
  for (int k = 0; k < count; ++k) {
    if (!SysColors::index_of(elements[k])) return FALSE;
  }
  auto a = gdi.access();
  for (int k = 0; k < count; ++k) {
    // The first loop proved every index valid, so the optional can be dereferenced unchecked. When
    // an element is listed twice, the later value wins.
    a.sys_colors().set_colour(*SysColors::index_of(elements[k]), values[k]);
  }
  return TRUE;
}

HDC create_compatible_dc(Gdi& gdi, HDC dc) {
  auto a = gdi.access();
  // A null DC is accepted. Any other is only checked for existence: the new memory DC takes
  // nothing from it.
  if (dc && !find_dc(a, dc)) return nullptr;
  return static_cast<HDC>(a.objects().insert(DeviceContext::create_memory()));
}

BOOL delete_dc(Gdi& gdi, HDC dc) {
  auto a = gdi.access();
  auto context = find_dc(a, dc);
  if (!context || context->type() != DeviceContext::Type::Memory) return FALSE;
  // The bitmap has to be let go before the DC is erased. While it still names a DC, select_object
  // refuses it for others and delete_object will not delete it.
  context->release_bitmap();
  return a.objects().erase(dc) ? TRUE : FALSE;
}

int get_device_caps(Gdi& gdi, HDC dc, int index) {
  auto a = gdi.access();
  // The DC is only validated. The answers describe the screen, so a memory DC reports the
  // framebuffer's size and not that of its bitmap.
  if (!find_dc(a, dc)) return 0;
  switch (index) {
    case TECHNOLOGY: return DT_RASDISPLAY;
    case HORZRES: return a.framebuffer().width();
    case VERTRES: return a.framebuffer().height();
    case BITSPIXEL: return kScreenBitsPerPixel;
    case PLANES: return 1;
    // In this API -1 means more colours than a palette count can express, which fits the 16-bit
    // depth above.
    case NUMCOLORS: return -1;
    case RASTERCAPS: return RC_BITBLT | RC_STRETCHBLT;
    case LOGPIXELSX:
    case LOGPIXELSY: return kDotsPerInch;
    default: return 0;
  }
}

COLORREF set_text_color(Gdi& gdi, HDC dc, COLORREF colour) {
  auto a = gdi.access();
  auto context = find_dc(a, dc);
  // CLR_INVALID marks an unknown DC, here and in the three colour calls that follow.
  return context ? context->set_text_colour(colour) : CLR_INVALID;
}

COLORREF get_text_color(Gdi& gdi, HDC dc) {
  auto a = gdi.access();
  auto context = find_dc(a, dc);
  return context ? context->text_colour() : CLR_INVALID;
}

COLORREF set_bk_color(Gdi& gdi, HDC dc, COLORREF colour) {
  auto a = gdi.access();
  auto context = find_dc(a, dc);
  return context ? context->set_background_colour(colour) : CLR_INVALID;
}

COLORREF get_bk_color(Gdi& gdi, HDC dc) {
  auto a = gdi.access();
  auto context = find_dc(a, dc);
  return context ? context->background_colour() : CLR_INVALID;
}

int set_bk_mode(Gdi& gdi, HDC dc, int mode) {
  // Only the two modes of the API are accepted; 0 is neither of them, so it can signal failure.
  if (mode != TRANSPARENT && mode != OPAQUE) return 0;
  auto a = gdi.access();
  auto context = find_dc(a, dc);
  return context ? context->set_background_mode(mode) : 0;
}

int get_bk_mode(Gdi& gdi, HDC dc) {
  auto a = gdi.access();
  auto context = find_dc(a, dc);
  return context ? context->background_mode() : 0;
}

int intersect_clip_rect(Gdi& gdi, HDC dc, int left, int top, int right, int bottom) {
  auto a = gdi.access();
  auto context = find_dc(a, dc);
  // The result is the context's region complexity code, with ERROR kept for an unknown DC.
  return context ? context->intersect_clip(Rect::clamped(left, top, right, bottom)) : ERROR;
}

int exclude_clip_rect(Gdi& gdi, HDC dc, int left, int top, int right, int bottom) {
  auto a = gdi.access();
  auto context = find_dc(a, dc);
  return context ? context->exclude_clip(Rect::clamped(left, top, right, bottom)) : ERROR;
}

int get_clip_box(Gdi& gdi, HDC dc, RECT* rect) {
  auto a = gdi.access();
  auto context = find_dc(a, dc);
  // The rectangle is written only when both the DC and the pointer are valid.
  if (!context || !rect) return ERROR;
  *rect = context->clip_box().to_api();
  // The box alone cannot tell a plain rectangle from a region with holes, so the complexity is
  // returned beside it.
  return context->effective_clip().complexity();
}

}  // namespace ppc::gdi::api

// --- The C functions ---------------------------------------------------------------------------

using ppc::gdi::current_gdi;
namespace api = ppc::gdi::api;

PPCAPI HGDIOBJ GetStockObject(int object) {
  ppc::kernel::checkpoint();
  return api::get_stock_object(current_gdi(), object);
}
PPCAPI HPEN CreatePen(int style, int width, COLORREF color) {
  ppc::kernel::checkpoint();
  return api::create_pen(current_gdi(), style, width, color);
}
PPCAPI HPEN CreatePenIndirect(const LOGPEN* pen) {
  ppc::kernel::checkpoint();
  return api::create_pen_indirect(current_gdi(), pen);
}
PPCAPI HBRUSH CreateSolidBrush(COLORREF color) {
  ppc::kernel::checkpoint();
  return api::create_solid_brush(current_gdi(), color);
}
PPCAPI HGDIOBJ SelectObject(HDC dc, HGDIOBJ object) {
  ppc::kernel::checkpoint();
  return api::select_object(current_gdi(), dc, object);
}
PPCAPI BOOL DeleteObject(HGDIOBJ object) {
  ppc::kernel::checkpoint();
  return api::delete_object(current_gdi(), object);
}
PPCAPI int GetObjectW(HGDIOBJ object, int size, LPVOID buffer) {
  ppc::kernel::checkpoint();
  return api::get_object(current_gdi(), object, size, buffer);
}
PPCAPI DWORD GetObjectType(HGDIOBJ object) {
  ppc::kernel::checkpoint();
  return api::get_object_type(current_gdi(), object);
}
PPCAPI HGDIOBJ GetCurrentObject(HDC dc, UINT type) {
  ppc::kernel::checkpoint();
  return api::get_current_object(current_gdi(), dc, type);
}
PPCAPI DWORD GetSysColor(int index) {
  ppc::kernel::checkpoint();
  return api::get_sys_color(current_gdi(), index);
}
PPCAPI HBRUSH GetSysColorBrush(int index) {
  ppc::kernel::checkpoint();
  return api::get_sys_color_brush(current_gdi(), index);
}
PPCAPI BOOL SetSysColors(int count, const int* elements, const COLORREF* values) {
  ppc::kernel::checkpoint();
  return api::set_sys_colors(current_gdi(), count, elements, values);
}
PPCAPI HDC CreateCompatibleDC(HDC dc) {
  ppc::kernel::checkpoint();
  return api::create_compatible_dc(current_gdi(), dc);
}
PPCAPI BOOL DeleteDC(HDC dc) {
  ppc::kernel::checkpoint();
  return api::delete_dc(current_gdi(), dc);
}
PPCAPI int GetDeviceCaps(HDC dc, int index) {
  ppc::kernel::checkpoint();
  return api::get_device_caps(current_gdi(), dc, index);
}
PPCAPI COLORREF SetTextColor(HDC dc, COLORREF color) {
  ppc::kernel::checkpoint();
  return api::set_text_color(current_gdi(), dc, color);
}
PPCAPI COLORREF GetTextColor(HDC dc) {
  ppc::kernel::checkpoint();
  return api::get_text_color(current_gdi(), dc);
}
PPCAPI COLORREF SetBkColor(HDC dc, COLORREF color) {
  ppc::kernel::checkpoint();
  return api::set_bk_color(current_gdi(), dc, color);
}
PPCAPI COLORREF GetBkColor(HDC dc) {
  ppc::kernel::checkpoint();
  return api::get_bk_color(current_gdi(), dc);
}
PPCAPI int SetBkMode(HDC dc, int mode) {
  ppc::kernel::checkpoint();
  return api::set_bk_mode(current_gdi(), dc, mode);
}
PPCAPI int GetBkMode(HDC dc) {
  ppc::kernel::checkpoint();
  return api::get_bk_mode(current_gdi(), dc);
}
PPCAPI int IntersectClipRect(HDC dc, int left, int top, int right, int bottom) {
  ppc::kernel::checkpoint();
  return api::intersect_clip_rect(current_gdi(), dc, left, top, right, bottom);
}
PPCAPI int ExcludeClipRect(HDC dc, int left, int top, int right, int bottom) {
  ppc::kernel::checkpoint();
  return api::exclude_clip_rect(current_gdi(), dc, left, top, right, bottom);
}
PPCAPI int GetClipBox(HDC dc, LPRECT rect) {
  ppc::kernel::checkpoint();
  return api::get_clip_box(current_gdi(), dc, rect);
}
