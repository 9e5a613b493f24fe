/*
 * Walks UTF-16 text one code point at a time, looks up each glyph in the font face, and either
 * adds up its advance and ink or blends its coverage into a painter. Each loop steps by the unit
 * count that decode_utf16 stores in n, so surrogate pairs are handled as one glyph. Measuring and
 * drawing choose advances in the same way, so a run measured with a set of advances describes what
 * drawing with that set produces. The face is held by pointer and must outlive the renderer.
 */
#include "gdi/TextRenderer.h"

#include <algorithm>
#include <climits>

#include "kernel/Utf.h"

namespace ppc::gdi {

using kernel::decode_utf16;

int TextRenderer::advance(std::u16string_view text) const {
  int total = 0;
  for (std::size_t i = 0, n = 0; i < text.size(); i += n) {
    total += face_->glyph(decode_utf16(text, i, n)).advance;
  }
  return total;
}

// For a glyph of advance 5 followed by a surrogate pair of advance 7, the result is {5, 12, 12},
// while unit_advances gives {5, 7, 0}.
std::vector<int> TextRenderer::advances_after_each_unit(std::u16string_view text) const {
  std::vector<int> out(text.size(), 0);
  int total = 0;
  for (std::size_t i = 0, n = 0; i < text.size(); i += n) {
    total += face_->glyph(decode_utf16(text, i, n)).advance;
    for (std::size_t k = 0; k < n; ++k) out[i + k] = total;
  }
  return out;
}

std::vector<int> TextRenderer::unit_advances(std::u16string_view text) const {
  std::vector<int> out(text.size(), 0);
  for (std::size_t i = 0, n = 0; i < text.size(); i += n) {
    out[i] = face_->glyph(decode_utf16(text, i, n)).advance;
  }
  return out;
}

std::vector<TextRenderer::Ink> TextRenderer::unit_ink(std::u16string_view text) const {
  std::vector<Ink> out(text.size());
  for (std::size_t i = 0, n = 0; i < text.size(); i += n) {
    const Glyph& g = face_->glyph(decode_utf16(text, i, n));
    if (g.width > 0 && g.rows > 0) out[i] = {g.left, g.left + g.width};
  }
  return out;
}

TextRun TextRenderer::measure(std::u16string_view text) const { return measure(text, {}); }

// Only the entry at a code point's first unit is read. Where the span is too short, the font's own
// advance is used, so an empty span measures with the font alone.
TextRun TextRenderer::measure(std::u16string_view text, std::span<const int> advances) const {
  TextRun run;
  int ink_left = INT_MAX;
  int ink_right = INT_MIN;
  for (std::size_t i = 0, n = 0; i < text.size(); i += n) {
    const Glyph& g = face_->glyph(decode_utf16(text, i, n));
    if (g.width > 0 && g.rows > 0) {
      ink_left = std::min(ink_left, run.advance + g.left);
      ink_right = std::max(ink_right, run.advance + g.left + g.width);
    }
    run.advance += i < advances.size() ? advances[i] : g.advance;
  }
  // INT_MAX still in place means no glyph had ink; the run then keeps its zero ink extent instead
  // of the sentinels.
  if (ink_left != INT_MAX) {
    run.ink_left = ink_left;
    run.ink_right = ink_right;
  }
  return run;
}

void TextRenderer::draw(Painter& painter, Point at, std::u16string_view text, Rgb colour,
                        std::span<const int> advances) const {
  const FontMetrics& m = metrics();
  const int baseline = at.y + m.ascent;
  const int cell_top = at.y;
  const int cell_bottom = at.y + m.height;
  // Long, since caller-given advances may add up to anything.
  long long pen = at.x;
  for (std::size_t i = 0, n = 0; i < text.size(); i += n) {
    // Ends the whole line, so later glyphs are not drawn even if a negative advance would bring
    // the pen back. The narrowing to int below is reached only within the limit.
    if (pen > kCoordinateLimit || pen < -kCoordinateLimit) break;
    const Glyph& g = face_->glyph(decode_utf16(text, i, n));
    const int top = baseline - g.top;
    // Rows of the glyph that fall inside the cell.
    const int first = std::max(0, cell_top - top);
    // With the cell at y 0, ascent 12 and height 15, a glyph with top 14 and 20 rows starts at -2,
    // so rows 2 to 16 are drawn, at y 0 to 14.
    const int last = std::min(g.rows, cell_bottom - top);
    if (g.width > 0 && last > first) {
      // The coverage pointer skips the clipped rows; the stride stays the full glyph width.
      painter.blend_coverage({static_cast<int>(pen) + g.left, top + first}, {g.width, last - first},
                             g.coverage.data() + static_cast<std::size_t>(first) * g.width, g.width,
                             colour);
    }
    pen += i < advances.size() ? advances[i] : g.advance;
  }
}

void TextRenderer::draw_underline(Painter& painter, Point at, int from, int to, Rgb colour) const {
  const FontMetrics& m = metrics();
  // The offset counts downward from the baseline here, but upward in draw_strikeout.
  const int y = at.y + m.ascent + m.underline_offset;
  painter.fill_rect({at.x + from, y, at.x + to, y + m.underline_thickness}, colour);
}

void TextRenderer::draw_strikeout(Painter& painter, Point at, int from, int to, Rgb colour) const {
  const FontMetrics& m = metrics();
  const int y = at.y + m.ascent - m.strikeout_offset;
  painter.fill_rect({at.x + from, y, at.x + to, y + m.strikeout_thickness}, colour);
}

}  // namespace ppc::gdi
