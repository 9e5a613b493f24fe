// The icon and image-list calls of ppc/gdi.h, each run on a given Gdi. The C functions call
// these with current_gdi(); tests call them directly.
#pragma once

#include "gdi/Gdi.h"

namespace ppc::gdi::api {

// The size DrawIconEx uses with DI_DEFAULTSIZE (the handset's large icon size).
constexpr int kDefaultIconSize = 32;

BOOL draw_icon_ex(Gdi& gdi, HDC dc, int x, int y, HICON icon, int cx, int cy, UINT step,
                  HBRUSH background, UINT flags);
HICON create_icon_indirect(Gdi& gdi, const ICONINFO* info);
BOOL destroy_icon(Gdi& gdi, HICON icon);

HIMAGELIST image_list_create(Gdi& gdi, int cx, int cy, UINT flags, int initial, int grow);
BOOL image_list_destroy(Gdi& gdi, HIMAGELIST list);
int image_list_get_image_count(Gdi& gdi, HIMAGELIST list);
BOOL image_list_get_icon_size(Gdi& gdi, HIMAGELIST list, int* cx, int* cy);
int image_list_add(Gdi& gdi, HIMAGELIST list, HBITMAP image, HBITMAP mask);
int image_list_add_masked(Gdi& gdi, HIMAGELIST list, HBITMAP image, COLORREF mask);
int image_list_replace_icon(Gdi& gdi, HIMAGELIST list, int index, HICON icon);
BOOL image_list_remove(Gdi& gdi, HIMAGELIST list, int index);
BOOL image_list_draw(Gdi& gdi, HIMAGELIST list, int index, HDC dc, int x, int y, UINT style);
COLORREF image_list_set_bk_color(Gdi& gdi, HIMAGELIST list, COLORREF colour);
COLORREF image_list_get_bk_color(Gdi& gdi, HIMAGELIST list);
HICON image_list_get_icon(Gdi& gdi, HIMAGELIST list, int index, UINT flags);

}  // namespace ppc::gdi::api
