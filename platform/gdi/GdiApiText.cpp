/*
 * Measures and draws text for a device context, and reads or sets its alignment. The exported
 * functions at the end run a kernel checkpoint and forward to the api functions with the current
 * Gdi. Required pointers and strings are checked before the Gdi's access is taken; the DC is then
 * looked up under that access, and a failure at either step ends the call. Measuring and drawing
 * also need the DC's font face, on which a TextRenderer is built for the one call.
 */
#include "gdi/GdiApiText.h"

#include <vector>

#include "gdi/GdiApiSupport.h"
#include "gdi/TextLayout.h"
#include "kernel/Current.h"

namespace ppc::gdi::api {

using detail::find_dc;

namespace {

// Returned by the two alignment calls for an unknown DC; 0 would not do, since it is a valid
// alignment (TA_LEFT with TA_TOP).
constexpr UINT kGdiError = 0xFFFFFFFFu;

// TEXTMETRIC's pitch bits: variable pitch (the bit's odd name is TMPF_FIXED_PITCH), vector,
// TrueType.
constexpr BYTE kPitchAndFamily = 0x01 | 0x02 | 0x04 | FF_SWISS;

// The background stays empty unless the DC's mode is OPAQUE, and ext_text_out takes an empty
// background to mean that no box is painted behind the text.
TextStyle style_of(const DeviceContext& dc) {
  TextStyle style;
  style.colour = to_rgb(dc.text_colour());
  if (dc.background_mode() == OPAQUE) style.background = to_rgb(dc.background_colour());
  style.underline = dc.font().underline();
  style.strikeout = dc.font().strikeout();
  return style;
}

}  // namespace

HFONT create_font_indirect(Gdi& gdi, const LOGFONTW* font) {
  if (!font) return nullptr;
  auto a = gdi.access();
  return static_cast<HFONT>(a.objects().insert(std::make_shared<Font>(*font)));
}

BOOL get_text_metrics(Gdi& gdi, HDC dc, TEXTMETRICW* metrics) {
  if (!metrics) return FALSE;
  auto a = gdi.access();
  auto context = find_dc(a, dc);
  if (!context) return FALSE;
  FontFace* face = detail::face_of(a, *context);
  if (!face) return FALSE;
  const FontMetrics& m = face->metrics();
  const Font& font = context->font();
  // Filled in a local first, so the caller's structure is left untouched when a check above fails.
  TEXTMETRICW tm{};
  tm.tmHeight = m.height;
  tm.tmAscent = m.ascent;
  tm.tmDescent = m.descent;
  tm.tmInternalLeading = m.internal_leading;
  tm.tmExternalLeading = m.external_leading;
  tm.tmAveCharWidth = m.average_width;
  tm.tmMaxCharWidth = m.max_width;
  tm.tmWeight = font.bold() ? FW_BOLD : FW_NORMAL;
  tm.tmOverhang = 0;
  tm.tmDigitizedAspectX = 96;
  tm.tmDigitizedAspectY = 96;
  tm.tmFirstChar = u' ';
  tm.tmLastChar = u'\uFFFC';
  tm.tmDefaultChar = u'?';
  tm.tmBreakChar = u' ';
  tm.tmItalic = font.italic() ? 1 : 0;
  tm.tmUnderlined = font.underline() ? 1 : 0;
  tm.tmStruckOut = font.strikeout() ? 1 : 0;
  tm.tmPitchAndFamily = kPitchAndFamily;
  // DEFAULT_CHARSET is a request rather than a character set, so it is reported as ANSI_CHARSET;
  // other values are echoed from the LOGFONT.
  const BYTE charset = font.logfont().lfCharSet;
  tm.tmCharSet = charset == DEFAULT_CHARSET ? static_cast<BYTE>(ANSI_CHARSET) : charset;
  *metrics = tm;
  return TRUE;
}

BOOL get_text_extent_point32(Gdi& gdi, HDC dc, LPCWSTR text, int count, SIZE* size) {
  // With false, a negative count does not stand for a NUL-terminated string here, unlike in
  // draw_text.
  const auto string = detail::text_argument(text, count, false);
  if (!string || !size) return FALSE;
  auto a = gdi.access();
  auto context = find_dc(a, dc);
  if (!context) return FALSE;
  FontFace* face = detail::face_of(a, *context);
  if (!face) return FALSE;
  const TextRenderer renderer(*face);
  *size = {renderer.advance(*string), face->metrics().height};
  return TRUE;
}

BOOL get_text_extent_ex_point(Gdi& gdi, HDC dc, LPCWSTR text, int count, int max_extent, int* fit,
                              int* extents, SIZE* size) {
  const auto string = detail::text_argument(text, count, false);
  if (!string || !size) return FALSE;
  auto a = gdi.access();
  auto context = find_dc(a, dc);
  if (!context) return FALSE;
  FontFace* face = detail::face_of(a, *context);
  if (!face) return FALSE;
  const TextRenderer renderer(*face);
  // Element i is the width of the text up to and including unit i, so the last element is the
  // width of the whole string.
  const std::vector<int> after = renderer.advances_after_each_unit(*string);
  if (fit) {
    int n = 0;
    // Stops at the first unit that passes the limit; a width equal to it still fits. With widths
    // {5, 12, 20} and max_extent 12, the loop ends at n = 2.
    while (n < static_cast<int>(after.size()) && after[static_cast<std::size_t>(n)] <= max_extent) {
      ++n;
    }
    *fit = n;
  }
  // Written for the whole string and not just the part that fits, so the caller's array needs room
  // for every unit.
  if (extents) {
    for (std::size_t i = 0; i < after.size(); ++i) extents[i] = after[i];
  }
  *size = {after.empty() ? 0 : after.back(), face->metrics().height};
  return TRUE;
}

UINT set_text_align(Gdi& gdi, HDC dc, UINT align) {
  auto a = gdi.access();
  auto context = find_dc(a, dc);
  return context ? context->set_text_align(align) : kGdiError;
}

UINT get_text_align(Gdi& gdi, HDC dc) {
  auto a = gdi.access();
  auto context = find_dc(a, dc);
  return context ? context->text_align() : kGdiError;
}

BOOL ext_text_out(Gdi& gdi, HDC dc, int x, int y, UINT options, const RECT* rect, LPCWSTR text,
                  UINT count, const int* dx) {
  // The count is unsigned here, so a caller's -1 arrives as 0xFFFFFFFF and fails instead of asking
  // for a NUL-terminated string.
  if (count > 0x7FFFFFFF) return FALSE;
  const auto string = detail::text_argument(text, static_cast<long long>(count), false);
  if (!string) return FALSE;
  auto a = gdi.access();
  auto context = find_dc(a, dc);
  if (!context) return FALSE;
  FontFace* face = detail::face_of(a, *context);
  if (!face) return FALSE;
  const TextRenderer renderer(*face);
  const FontMetrics& m = face->metrics();

  // The caller's dx replaces the font's advances and must hold one entry per unit of the string.
  std::vector<int> advances =
      dx ? std::vector<int>(dx, dx + string->size()) : renderer.unit_advances(*string);
  // Summed in 64 bits because the advances may come from the caller and could overflow an int; the
  // total is then clamped to a coordinate.
  long long total = 0;
  for (int advance : advances) total += advance;
  const int width = clamp_coordinate(total);

  const UINT align = context->text_align();
  Point at = Point::clamped(x, y);
  // With TA_UPDATECP the x and y arguments are ignored and the DC's current position is used.
  if (align & TA_UPDATECP) at = context->position();
  // Kept before the alignment shifts below, because the new current position is worked out from
  // the unshifted point.
  const Point anchor = at;
  // TA_CENTER contains the TA_RIGHT bit, so the full comparison has to come first, or centred text
  // would be taken for right-aligned. With a width of 40 at x = 100, centred text starts at 80 and
  // right-aligned text at 60.
  if ((align & TA_CENTER) == TA_CENTER) {
    at.x -= width / 2;
  } else if (align & TA_RIGHT) {
    at.x -= width;
  }
  // TA_BASELINE likewise contains the TA_BOTTOM bit. After this step `at` is the top left of the
  // text: with y = 50, ascent 12 and height 15, it is 38 for baseline and 35 for bottom.
  if ((align & TA_BASELINE) == TA_BASELINE) {
    at.y -= m.ascent;
  } else if (align & TA_BOTTOM) {
    at.y -= m.height;
  }

  // A DC without a painter skips the drawing, yet the current position still moves and the call
  // succeeds.
  if (auto painter = context->painter()) {
    const TextStyle style = style_of(*context);
    const Rgb background = to_rgb(context->background_colour());
    // Uses the DC's background colour whatever the background mode is. The fill and the clip come
    // before the text, so the rectangle does not cover the glyphs and the clip applies to
    // everything drawn after it.
    if (rect && (options & ETO_OPAQUE)) painter->fill_rect(Rect::from(*rect), background);
    if (rect && (options & ETO_CLIPPED)) painter->restrict_to(Rect::from(*rect));
    // Painted before the glyphs, which it would otherwise hide.
    if (style.background) {
      painter->fill_rect(Rect::from_size(at, {width, m.height}), *style.background);
    }
    renderer.draw(*painter, at, *string, style.colour, advances);
    if (style.underline) renderer.draw_underline(*painter, at, 0, width, style.colour);
    if (style.strikeout) renderer.draw_strikeout(*painter, at, 0, width, style.colour);
  }

  // Left-aligned text moves the position right by the width, so a following call continues where
  // this one ended; right-aligned text moves it left. The y stays that of the anchor, without the
  // vertical alignment shift.
  if (align & TA_UPDATECP) {
    Point next = anchor;
    if ((align & TA_CENTER) == TA_CENTER) {
      // The current position stays where centred text was anchored.
    } else if (align & TA_RIGHT) {
      next.x -= width;
    } else {
      next.x += width;
    }
    context->set_position(next);
  }
  return TRUE;
}

int draw_text(Gdi& gdi, HDC dc, LPCWSTR text, int count, RECT* rect, UINT format) {
  const auto string = detail::text_argument(text, count, true);
  if (!string || !rect) return 0;
  auto a = gdi.access();
  auto context = find_dc(a, dc);
  if (!context) return 0;
  FontFace* face = detail::face_of(a, *context);
  if (!face) return 0;
  const TextRenderer renderer(*face);
  const Rect area = Rect::from(*rect);
  const TextLayout layout = TextLayout::lay_out(renderer, *string, area, format);
  const int height = layout.extent().height;

  // Only measures: right and bottom are rewritten and nothing is painted. For a rectangle at (10,
  // 20) and an extent of 50 x 16, they become 60 and 36.
  if (format & DT_CALCRECT) {
    rect->right = rect->left + layout.extent().width;
    rect->bottom = rect->top + height;
    return height;
  }
  if (auto painter = context->painter()) {
    // Text is clipped to the rectangle unless the caller passes DT_NOCLIP.
    if (!(format & DT_NOCLIP)) painter->restrict_to(area);
    layout.paint(*painter, renderer, area.top_left(), style_of(*context));
  }
  // With DT_VCENTER or DT_BOTTOM, the offset of the text's bottom from the top; else the height.
  return layout.top_offset() + height;
}

}  // namespace ppc::gdi::api

// --- The C functions ---------------------------------------------------------------------------

using ppc::gdi::current_gdi;
namespace api = ppc::gdi::api;

// Here and in the functions below, the checkpoint runs before the api function takes the Gdi's
// access, so it does not run while this call holds it.
PPCAPI HFONT CreateFontIndirectW(const LOGFONTW* font) {
  ppc::kernel::checkpoint();
  return api::create_font_indirect(current_gdi(), font);
}
PPCAPI BOOL GetTextMetricsW(HDC dc, TEXTMETRICW* metrics) {
  ppc::kernel::checkpoint();
  return api::get_text_metrics(current_gdi(), dc, metrics);
}
PPCAPI BOOL GetTextExtentPoint32W(HDC dc, LPCWSTR text, int count, LPSIZE size) {
  ppc::kernel::checkpoint();
  return api::get_text_extent_point32(current_gdi(), dc, text, count, size);
}
PPCAPI BOOL GetTextExtentExPointW(HDC dc, LPCWSTR text, int count, int maxExtent, int* fit,
                                  int* extents, LPSIZE size) {
  ppc::kernel::checkpoint();
  return api::get_text_extent_ex_point(current_gdi(), dc, text, count, maxExtent, fit, extents,
                                       size);
}
PPCAPI UINT SetTextAlign(HDC dc, UINT align) {
  ppc::kernel::checkpoint();
  return api::set_text_align(current_gdi(), dc, align);
}
PPCAPI UINT GetTextAlign(HDC dc) {
  ppc::kernel::checkpoint();
  return api::get_text_align(current_gdi(), dc);
}
PPCAPI BOOL ExtTextOutW(HDC dc, int x, int y, UINT options, LPCRECT rect, LPCWSTR text, UINT count,
                        const int* dx) {
  ppc::kernel::checkpoint();
  return api::ext_text_out(current_gdi(), dc, x, y, options, rect, text, count, dx);
}
PPCAPI int DrawTextW(HDC dc, LPCWSTR text, int count, LPRECT rect, UINT format) {
  ppc::kernel::checkpoint();
  return api::draw_text(current_gdi(), dc, text, count, rect, format);
}
