// Helpers for the drawing tests: a Gdi with a memory DC over a bitmap of a given size, access to
// the bitmap's pixels, and the bounding box of the pixels that differ from a background.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "gdi/Gdi.h"
#include "gdi/GdiApiBitmaps.h"
#include "gdi/GdiApiDrawing.h"
#include "gdi/GdiApiObjects.h"

namespace ppc::gdi::test {

// A memory DC with its own colour bitmap, cleared to `fill`.
struct Canvas {
  HDC dc = nullptr;
  HBITMAP bitmap = nullptr;
};

inline Canvas make_canvas(Gdi& gdi, int width, int height, COLORREF fill = RGB(255, 255, 255)) {
  Canvas c;
  c.dc = api::create_compatible_dc(gdi, nullptr);
  c.bitmap = api::create_bitmap(gdi, width, height, 1, 32, nullptr);
  EXPECT_NE(api::select_object(gdi, c.dc, c.bitmap), nullptr);
  RECT all{0, 0, width, height};
  HBRUSH brush = api::create_solid_brush(gdi, fill);
  api::fill_rect(gdi, c.dc, &all, brush);
  api::delete_object(gdi, brush);
  return c;
}

inline Surface pixels_of(Gdi& gdi, HBITMAP bitmap) {
  auto a = gdi.access();
  auto found = a.objects().find_as<Bitmap>(bitmap);
  return found ? found->pixels() : Surface();
}

// The smallest rectangle holding every pixel that is not `background`; empty when none.
inline Rect ink_bounds(const Surface& s, Rgb background) {
  Rect r;
  for (int y = 0; y < s.height(); ++y) {
    for (int x = 0; x < s.width(); ++x) {
      if (s.pixel(x, y) != background) r = r.united({x, y, x + 1, y + 1});
    }
  }
  return r;
}

// Pixels as rows of characters: '#' for `ink`, '.' for anything else; reads well in failures.
inline std::string picture(const Surface& s, Rgb ink) {
  std::string out;
  for (int y = 0; y < s.height(); ++y) {
    for (int x = 0; x < s.width(); ++x) out += s.pixel(x, y) == ink ? '#' : '.';
    out += '\n';
  }
  return out;
}

}  // namespace ppc::gdi::test
