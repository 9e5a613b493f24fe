// The object and device-context calls of ppc/gdi.h (stock objects, pens, brushes, selection,
// deletion, GetObjectW, system colours, memory DCs, colours and modes, clipping), each run on
// a given Gdi. The C functions call these with current_gdi(); tests call them directly.
#pragma once

#include "gdi/Gdi.h"

namespace ppc::gdi::api {

HGDIOBJ get_stock_object(Gdi& gdi, int index);
HPEN create_pen(Gdi& gdi, int style, int width, COLORREF colour);
HPEN create_pen_indirect(Gdi& gdi, const LOGPEN* pen);
HBRUSH create_solid_brush(Gdi& gdi, COLORREF colour);
HGDIOBJ select_object(Gdi& gdi, HDC dc, HGDIOBJ object);
BOOL delete_object(Gdi& gdi, HGDIOBJ object);
int get_object(Gdi& gdi, HGDIOBJ object, int size, void* buffer);
DWORD get_object_type(Gdi& gdi, HGDIOBJ object);
HGDIOBJ get_current_object(Gdi& gdi, HDC dc, UINT type);

DWORD get_sys_color(Gdi& gdi, int index);
HBRUSH get_sys_color_brush(Gdi& gdi, int index);
BOOL set_sys_colors(Gdi& gdi, int count, const int* elements, const COLORREF* values);

HDC create_compatible_dc(Gdi& gdi, HDC dc);
// Only memory DCs; window DCs are released through the window manager.
BOOL delete_dc(Gdi& gdi, HDC dc);
int get_device_caps(Gdi& gdi, HDC dc, int index);

COLORREF set_text_color(Gdi& gdi, HDC dc, COLORREF colour);
COLORREF get_text_color(Gdi& gdi, HDC dc);
COLORREF set_bk_color(Gdi& gdi, HDC dc, COLORREF colour);
COLORREF get_bk_color(Gdi& gdi, HDC dc);
int set_bk_mode(Gdi& gdi, HDC dc, int mode);
int get_bk_mode(Gdi& gdi, HDC dc);

int intersect_clip_rect(Gdi& gdi, HDC dc, int left, int top, int right, int bottom);
int exclude_clip_rect(Gdi& gdi, HDC dc, int left, int top, int right, int bottom);
int get_clip_box(Gdi& gdi, HDC dc, RECT* rect);

}  // namespace ppc::gdi::api
