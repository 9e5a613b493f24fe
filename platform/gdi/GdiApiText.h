// The font and text calls of ppc/gdi.h (CreateFontIndirectW, metrics, extents, alignment,
// ExtTextOutW, DrawTextW), each run on a given Gdi. The C functions call these with
// current_gdi(); tests call them directly.
#pragma once

#include "gdi/Gdi.h"

namespace ppc::gdi::api {

HFONT create_font_indirect(Gdi& gdi, const LOGFONTW* font);
BOOL get_text_metrics(Gdi& gdi, HDC dc, TEXTMETRICW* metrics);
BOOL get_text_extent_point32(Gdi& gdi, HDC dc, LPCWSTR text, int count, SIZE* size);
BOOL get_text_extent_ex_point(Gdi& gdi, HDC dc, LPCWSTR text, int count, int max_extent, int* fit,
                              int* extents, SIZE* size);
UINT set_text_align(Gdi& gdi, HDC dc, UINT align);
UINT get_text_align(Gdi& gdi, HDC dc);
BOOL ext_text_out(Gdi& gdi, HDC dc, int x, int y, UINT options, const RECT* rect, LPCWSTR text,
                  UINT count, const int* dx);
int draw_text(Gdi& gdi, HDC dc, LPCWSTR text, int count, RECT* rect, UINT format);

}  // namespace ppc::gdi::api
