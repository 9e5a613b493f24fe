/*
 * Turns a sized FreeType face into whole-pixel metrics and 8-bit coverage bitmaps. The constructor
 * measures the face once; after that glyph() looks in the cache and calls render() on a miss.
 * FreeType loads each glyph into the face's single slot, overwriting the last one, so render()
 * copies the pixels out into a Glyph of its own.
 */
#include "gdi/FontFace.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>

namespace ppc::gdi {

namespace {

// Rounds 26.6 fixed point to the nearest pixel, 32 being half a pixel: 100 (about 1.56) gives 132
// >> 6 = 2.
int round_26_6(FT_Pos value) { return static_cast<int>((value + 32) >> 6); }

// Converts font design units to pixels: with 2048 units per em at 16 pixels, 1024 units give 8.
int scale_units(FT_Face face, long units) {
  return static_cast<int>(
      std::lround(static_cast<double>(units) * face->size->metrics.y_ppem / face->units_per_EM));
}

FontMetrics measure(FT_Face face) {
  FontMetrics m;
  const FT_Size_Metrics& sm = face->size->metrics;
  m.pixel_size = sm.y_ppem;
  // FreeType rounds the ascender up and the descender down, so the cell holds every glyph of a
  // well-made font.
  m.ascent = static_cast<int>((sm.ascender + 63) >> 6);
  // FreeType's descender is negative below the baseline, so it is negated before rounding up: -200
  // gives 263 >> 6 = 4.
  m.descent = static_cast<int>((-sm.descender + 63) >> 6);
  m.height = m.ascent + m.descent;
  m.internal_leading = std::max(0, m.height - m.pixel_size);
  m.external_leading = std::max(0, round_26_6(sm.height) - m.height);
  m.max_width = round_26_6(sm.max_advance);
  const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
  if (os2 && os2->xAvgCharWidth > 0) {
    m.average_width = std::max(1, scale_units(face, os2->xAvgCharWidth));
    m.strikeout_offset = std::max(1, scale_units(face, os2->yStrikeoutPosition));
    m.strikeout_thickness = std::max(1, scale_units(face, os2->yStrikeoutSize));
  } else {
    m.average_width = std::max(1, m.pixel_size / 2);
    m.strikeout_offset = std::max(1, m.ascent / 3);
  }
  if (face->underline_thickness > 0) {
    m.underline_thickness = std::max(1, scale_units(face, face->underline_thickness));
    m.underline_offset = std::max(1, scale_units(face, -face->underline_position));
  }
  // Decorations stay inside the cell.
  m.underline_thickness = std::min(m.underline_thickness, std::max(1, m.descent));
  // The thickness has to be limited first, because this bound uses it: a descent of 4 and a
  // thickness of 2 leave an offset of at most 2.
  m.underline_offset = std::min(m.underline_offset, std::max(0, m.descent - m.underline_thickness));
  m.strikeout_offset = std::min(m.strikeout_offset, m.ascent);
  return m;
}

}  // namespace

FontFace::FontFace(FT_FaceRec_* face, bool monochrome)
    : face_(face), monochrome_(monochrome), metrics_(measure(face)) {}

// The face must be released while its FreeType library is still open.
FontFace::~FontFace() { FT_Done_Face(face_); }

// The returned reference lasts as long as this FontFace, since an unordered_map does not move its
// elements when it grows. A failed load is cached too and not tried again.
const Glyph& FontFace::glyph(char32_t code) {
  auto it = glyphs_.find(code);
  if (it == glyphs_.end()) it = glyphs_.emplace(code, render(code)).first;
  return it->second;
}

Glyph FontFace::render(char32_t code) const {
  Glyph g;
  const FT_Int32 flags = FT_LOAD_RENDER | (monochrome_ ? (FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME)
                                                       : FT_LOAD_TARGET_NORMAL);
  // On failure the glyph stays empty with an advance of 0.
  if (FT_Load_Char(face_, code, flags) != 0) return g;
  const FT_GlyphSlot slot = face_->glyph;
  g.advance = round_26_6(slot->advance.x);
  g.left = slot->bitmap_left;
  g.top = slot->bitmap_top;
  const FT_Bitmap& bitmap = slot->bitmap;
  g.width = static_cast<int>(bitmap.width);
  g.rows = static_cast<int>(bitmap.rows);
  g.coverage.assign(static_cast<std::size_t>(g.width) * static_cast<std::size_t>(g.rows), 0);
  for (int y = 0; y < g.rows; ++y) {
    // Rows lie `pitch` bytes apart, which can be more than the pixels need.
    const unsigned char* row = bitmap.buffer + static_cast<std::ptrdiff_t>(y) * bitmap.pitch;
    for (int x = 0; x < g.width; ++x) {
      std::uint8_t value = 0;
      if (bitmap.pixel_mode == FT_PIXEL_MODE_MONO) {
        // Monochrome rows pack eight pixels to a byte, leftmost in the high bit: x = 10 tests 0x20
        // of byte 1.
        value = (row[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0;
      } else if (bitmap.pixel_mode == FT_PIXEL_MODE_GRAY) {
        // Stretches the grey levels to 0..255; with 256 levels the value is unchanged.
        value = static_cast<std::uint8_t>(row[x] * 255 / std::max(1, bitmap.num_grays - 1));
      }
      g.coverage[static_cast<std::size_t>(y) * static_cast<std::size_t>(g.width) +
                 static_cast<std::size_t>(x)] = value;
    }
  }
  return g;
}

}  // namespace ppc::gdi
