// DrawTextW's layout: splits text into lines (at line breaks, and between words with
// DT_WORDBREAK), removes '&' prefixes, expands tabs, shortens lines with DT_END_ELLIPSIS, and
// places each line in the rectangle by the alignment flags. Each line sits in a box wide enough
// for both its advance and its ink, so text painted from a layout never leaves the rectangle that
// DT_CALCRECT reports for it.
//
// A word wider than the rectangle is broken between characters. With DT_SINGLELINE, carriage
// returns and line feeds are dropped; without DT_EXPANDTABS a tab is drawn as a space.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "gdi/TextRenderer.h"

namespace ppc::gdi {

struct TextStyle {
  Rgb colour = kBlack;
  std::optional<Rgb> background;  // filled behind each line when set (opaque mode)
  bool underline = false;
  bool strikeout = false;
};

class TextLayout {
 public:
  struct Line {
    std::u16string text;
    std::vector<int> advances;  // one per UTF-16 unit
    int underlined = -1;        // the unit a '&' prefix underlines, or -1
    TextRun run;
    Point at;  // the line box's top-left, relative to the rectangle's top-left
  };

  // Lays `text` out in `rect` by DrawTextW's `format` flags.
  static TextLayout lay_out(const TextRenderer& renderer, std::u16string_view text,
                            const Rect& rect, UINT format);

  const std::vector<Line>& lines() const { return lines_; }
  int line_height() const { return line_height_; }
  // The widest line box and the height of all lines.
  Size extent() const { return extent_; }
  // Where the text starts below the rectangle's top (non-zero only for DT_VCENTER / DT_BOTTOM).
  int top_offset() const { return top_offset_; }

  // Paints every line with the rectangle's top-left at `origin` (painter coordinates).
  void paint(Painter& painter, const TextRenderer& renderer, Point origin,
             const TextStyle& style) const;

 private:
  std::vector<Line> lines_;
  int line_height_ = 0;
  Size extent_;
  int top_offset_ = 0;
};

}  // namespace ppc::gdi
