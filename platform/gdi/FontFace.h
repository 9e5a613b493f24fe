// One font file rendered at one pixel size by FreeType, with its metrics and a cache of the
// glyphs drawn so far. Glyph advances are whole pixels, so that measuring and drawing a string
// always agree. No kerning is applied.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

struct FT_FaceRec_;

namespace ppc::gdi {

struct FontMetrics {
  int pixel_size = 0;  // the em square, in pixels
  int height = 0;      // ascent + descent: one line's cell
  int ascent = 0;
  int descent = 0;
  int internal_leading = 0;
  int external_leading = 0;
  int average_width = 0;
  int max_width = 0;
  int underline_offset = 1;  // below the baseline
  int underline_thickness = 1;
  int strikeout_offset = 1;  // above the baseline
  int strikeout_thickness = 1;
};

struct Glyph {
  int left = 0;  // ink's left edge relative to the pen position
  int top = 0;   // ink's top edge above the baseline
  int width = 0;
  int rows = 0;
  int advance = 0;
  std::vector<std::uint8_t> coverage;  // width x rows, 0..255
};

class FontFace {
 public:
  // Takes ownership of `face`, which is already sized to `pixel_size`.
  FontFace(FT_FaceRec_* face, bool monochrome);
  ~FontFace();
  FontFace(const FontFace&) = delete;
  FontFace& operator=(const FontFace&) = delete;

  const FontMetrics& metrics() const { return metrics_; }
  bool monochrome() const { return monochrome_; }
  // The glyph for a code point; a code point the font lacks gets the font's missing-glyph box.
  const Glyph& glyph(char32_t code);

 private:
  Glyph render(char32_t code) const;

  FT_FaceRec_* face_;
  bool monochrome_;
  FontMetrics metrics_;
  std::unordered_map<char32_t, Glyph> glyphs_;
};

}  // namespace ppc::gdi
