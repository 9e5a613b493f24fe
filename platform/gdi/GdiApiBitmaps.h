// The bitmap calls of ppc/gdi.h (creation, BitBlt with raster operations, PatBlt, StretchBlt,
// TransparentImage), each run on a given Gdi. The C functions call these with current_gdi();
// tests call them directly.
//
// Raster operations are the platform's ternary codes, applied bit by bit to pattern (the
// destination DC's brush), source and destination. A monochrome source drawn into colour turns
// its black into the destination's text colour and its white into its background colour; a
// colour source drawn into monochrome turns its background colour white and all else black.
#pragma once

#include "gdi/Gdi.h"

namespace ppc::gdi::api {

HBITMAP create_compatible_bitmap(Gdi& gdi, HDC dc, int width, int height);
HBITMAP create_bitmap(Gdi& gdi, int width, int height, UINT planes, UINT bits_per_pixel,
                      const void* bits);
BOOL bit_blt(Gdi& gdi, HDC destination, int x, int y, int width, int height, HDC source,
             int x_source, int y_source, DWORD rop);
BOOL pat_blt(Gdi& gdi, HDC dc, int x, int y, int width, int height, DWORD rop);
BOOL stretch_blt(Gdi& gdi, HDC destination, int x, int y, int width, int height, HDC source,
                 int x_source, int y_source, int width_source, int height_source, DWORD rop);
// `source` is a DC or an HBITMAP.
BOOL transparent_image(Gdi& gdi, HDC destination, int x, int y, int width, int height,
                       HGDIOBJ source, int x_source, int y_source, int width_source,
                       int height_source, COLORREF transparent);

// One raster operation on whole pixels: bit i of `code` is the result for pattern, source and
// destination bits (P << 2 | S << 1 | D) == i.
Rgb apply_rop3(std::uint8_t code, Rgb pattern, Rgb source, Rgb destination);

}  // namespace ppc::gdi::api
