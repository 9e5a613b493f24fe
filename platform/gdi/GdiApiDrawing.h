// The drawing calls of ppc/gdi.h (current position, lines, shapes, FillRect, pixels), each run
// on a given Gdi. The C functions call these with current_gdi(); tests call them directly.
#pragma once

#include "gdi/Gdi.h"

namespace ppc::gdi::api {

BOOL move_to_ex(Gdi& gdi, HDC dc, int x, int y, POINT* previous);
BOOL line_to(Gdi& gdi, HDC dc, int x, int y);
BOOL polyline(Gdi& gdi, HDC dc, const POINT* points, int count);
BOOL polygon(Gdi& gdi, HDC dc, const POINT* points, int count);
BOOL rectangle(Gdi& gdi, HDC dc, int left, int top, int right, int bottom);
BOOL ellipse(Gdi& gdi, HDC dc, int left, int top, int right, int bottom);
BOOL round_rect(Gdi& gdi, HDC dc, int left, int top, int right, int bottom, int width, int height);
int fill_rect(Gdi& gdi, HDC dc, const RECT* rect, HBRUSH brush);
COLORREF set_pixel(Gdi& gdi, HDC dc, int x, int y, COLORREF colour);
COLORREF get_pixel(Gdi& gdi, HDC dc, int x, int y);

}  // namespace ppc::gdi::api
