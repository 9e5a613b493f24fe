// Measures and draws one line of UTF-16 text in one FontFace. A line is laid out on whole-pixel
// advances from its cell's top-left corner; the glyphs' ink is kept inside the cell vertically,
// so a line never paints above or below the height the font's metrics report.
#pragma once

#include <algorithm>
#include <span>
#include <string_view>
#include <vector>

#include "gdi/FontFace.h"
#include "gdi/Painter.h"

namespace ppc::gdi {

// How far a line reaches: its advance, and the horizontal extent of its ink relative to the
// pen start (ink may start left of 0 or end right of the advance).
struct TextRun {
  int advance = 0;
  int ink_left = 0;
  int ink_right = 0;

  // Width of the box holding both the advance and the ink, and where the pen starts in it.
  int box_width() const { return std::max(advance, ink_right) - std::min(0, ink_left); }
  int pen_offset() const { return -std::min(0, ink_left); }
};

class TextRenderer {
 public:
  explicit TextRenderer(FontFace& face) : face_(&face) {}

  const FontMetrics& metrics() const { return face_->metrics(); }

  int advance(std::u16string_view text) const;
  // The advance reached after each UTF-16 unit (both units of a surrogate pair get the pair's).
  std::vector<int> advances_after_each_unit(std::u16string_view text) const;
  TextRun measure(std::u16string_view text) const;
  // One advance per UTF-16 unit: a code point's advance on its first unit, 0 on the second unit
  // of a surrogate pair.
  std::vector<int> unit_advances(std::u16string_view text) const;
  // Each unit's ink relative to its own pen position, as [left, right); empty (left == right)
  // for units without ink, such as spaces and second units of surrogate pairs.
  struct Ink {
    int left = 0;
    int right = 0;
  };
  std::vector<Ink> unit_ink(std::u16string_view text) const;
  // The extent of `text` drawn with these per-unit advances.
  TextRun measure(std::u16string_view text, std::span<const int> advances) const;

  // Draws the glyphs with the cell's top-left corner at `at`. `advances`, when given, holds one
  // advance per UTF-16 unit and replaces the font's.
  void draw(Painter& painter, Point at, std::u16string_view text, Rgb colour,
            std::span<const int> advances = {}) const;
  // A line under, or through, the cell from x = at.x + from to at.x + to.
  void draw_underline(Painter& painter, Point at, int from, int to, Rgb colour) const;
  void draw_strikeout(Painter& painter, Point at, int from, int to, Rgb colour) const;

 private:
  FontFace* face_;
};

}  // namespace ppc::gdi
