/*
 * Turns a string into positioned lines and paints them. Text is split into paragraphs, '&' marks
 * are stripped, and LineBreaker cuts each paragraph into one or more lines carrying one advance
 * per UTF-16 unit. Later passes shorten and measure those lines, then place them once the total
 * height is known. Painting reuses the stored advances and measured run, so it needs a renderer
 * with the same font metrics and glyphs as the one used for layout.
 */
#include "gdi/TextLayout.h"

#include <algorithm>

namespace ppc::gdi {

namespace {

constexpr int kTabColumns = 8;
constexpr std::u16string_view kEllipsis = u"...";

struct Paragraph {
  std::u16string text;
  int underlined = -1;
};

// Splits at CR LF, CR or LF. A final line break does not start another line.
std::vector<std::u16string> split_paragraphs(std::u16string_view text, bool single_line) {
  // Empty text gives no lines in either mode. In single-line mode, text made only of line breaks
  // still gives one empty line.
  std::vector<std::u16string> out;
  if (single_line) {
    std::u16string line;
    for (char16_t c : text) {
      if (c != u'\r' && c != u'\n') line.push_back(c);
    }
    if (!text.empty()) out.push_back(std::move(line));
    return out;
  }
  std::u16string line;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (c == u'\r' || c == u'\n') {
      out.push_back(std::move(line));
      line.clear();
      // CR LF counts as one break, so the LF is skipped here; "a\r\n\r\nb" gives "a", "" and "b".
      if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
    } else {
      line.push_back(c);
    }
  }
  if (!line.empty()) out.push_back(std::move(line));
  return out;
}

// "&&" is a literal '&'; '&' before another character underlines it; a lone final '&' is
// dropped.
Paragraph strip_prefixes(const std::u16string& text) {
  Paragraph p;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != u'&') {
      p.text.push_back(text[i]);
      continue;
    }
    if (i + 1 >= text.size()) break;
    ++i;
    // The index refers to the stripped text, and a later mark replaces an earlier one: "&File
    // &Open" becomes "File Open" with unit 5 underlined.
    if (text[i] != u'&') p.underlined = static_cast<int>(p.text.size());
    p.text.push_back(text[i]);
  }
  return p;
}

// Cuts one paragraph at a time into lines and appends them to the caller's list. It holds the
// renderer by reference, so the renderer must outlive it. The tab width is at least 1 because it
// is used as a divisor.
class LineBreaker {
 public:
  LineBreaker(const TextRenderer& renderer, UINT format, int width)
      : renderer_(renderer),
        expand_tabs_((format & DT_EXPANDTABS) != 0),
        wrap_((format & DT_WORDBREAK) != 0),
        width_(width),
        tab_width_(std::max(1, renderer.metrics().average_width * kTabColumns)) {}

  void add(Paragraph paragraph, std::vector<TextLayout::Line>& out) const {
    std::u16string& text = paragraph.text;
    if (!expand_tabs_) std::replace(text.begin(), text.end(), u'\t', u' ');
    // Measured after the tab replacement, so a tab that is not expanded has the advance and ink of
    // a space. Both arrays are indexed by paragraph position, not by position in the line.
    const std::vector<int> glyph_advances = renderer_.unit_advances(text);
    const std::vector<TextRenderer::Ink> ink = renderer_.unit_ink(text);
    std::size_t start = 0;
    // The body runs at least once, so an empty paragraph still yields an empty line and keeps its
    // height.
    do {
      std::size_t end = text.size();
      std::size_t next = text.size();
      std::vector<int> advances;
      int pen = 0;
      // The line's ink so far, relative to its pen start.
      int ink_left = 0;
      int ink_right = 0;
      std::size_t last_space = std::u16string::npos;
      for (std::size_t i = start; i < text.size(); ++i) {
        // A tab reaches the next multiple of the tab width: with stops every 48 pixels and the pen
        // at 50, it advances 46, to 96.
        const int advance = text[i] == u'\t' ? tab_width_ - pen % tab_width_ : glyph_advances[i];
        // A line fits when its whole box, ink included, fits: then the widest line is what
        // DT_CALCRECT reports, and laying the text out again in that width breaks it the same.
        int left = ink_left;
        int right = ink_right;
        if (ink[i].right > ink[i].left) {
          left = std::min(left, pen + ink[i].left);
          right = std::max(right, pen + ink[i].right);
        }
        const int box = std::max(pen + advance, right) - std::min(0, left);
        // Requiring i > start puts at least one unit on a line however narrow the width is, so the
        // loop moves on. The last condition keeps a unit that adds neither advance nor ink, such
        // as the second half of a surrogate pair, with the unit before it.
        if (wrap_ && box > width_ && i > start && (advance > 0 || right > ink_right)) {
          if (text[i] == u' ') {
            end = i;
          } else if (last_space != std::u16string::npos) {
            // Units already accepted after the space go back to the next line. With advances of 10
            // and width 50, "abc def" overflows at 'e'; the line is cut to "abc" and its advances
            // from five entries to three.
            end = last_space;
            advances.resize(end - start);
          } else {
            end = i;
          }
          // Spaces at the break belong to neither line. If they run to the end of the paragraph,
          // no further line is started.
          next = end;
          while (next < text.size() && text[next] == u' ') ++next;
          break;
        }
        if (text[i] == u' ') last_space = i;
        advances.push_back(advance);
        pen += advance;
        ink_left = left;
        ink_right = right;
      }
      TextLayout::Line line;
      line.text = text.substr(start, end - start);
      line.advances = std::move(advances);
      // The paragraph index becomes a line index. A mark on a space dropped at a break falls in no
      // line and is lost.
      if (paragraph.underlined >= static_cast<int>(start) &&
          paragraph.underlined < static_cast<int>(end)) {
        line.underlined = paragraph.underlined - static_cast<int>(start);
      }
      out.push_back(std::move(line));
      start = next;
    } while (start < text.size());
  }

 private:
  const TextRenderer& renderer_;
  bool expand_tabs_;
  bool wrap_;
  int width_;
  int tab_width_;
};

int sum(const std::vector<int>& values) {
  int total = 0;
  for (int v : values) total += v;
  return total;
}

// Cuts the line so that it and "..." fit in `width`.
void add_ellipsis(const TextRenderer& renderer, TextLayout::Line& line, int width) {
  if (sum(line.advances) <= width) return;
  const std::vector<int> dots = renderer.unit_advances(kEllipsis);
  // With advances of 10, dots of 5 each and width 50, room is 35, so "abcdefg" becomes "abc...",
  // 45 wide. If the width is less than the dots need, room is negative and the dots stand alone.
  const int room = width - sum(dots);
  std::size_t keep = 0;
  int pen = 0;
  while (keep < line.text.size() && pen + line.advances[keep] <= room) {
    pen += line.advances[keep];
    ++keep;
  }
  // Never split a surrogate pair.
  if (keep > 0 && keep < line.text.size() && line.advances[keep] == 0) --keep;
  // The text and its advances are cut and extended together, so they stay equal in length. An
  // underline mark in the removed part is cleared rather than moved onto a dot.
  line.text = line.text.substr(0, keep) + std::u16string(kEllipsis);
  line.advances.resize(keep);
  line.advances.insert(line.advances.end(), dots.begin(), dots.end());
  if (line.underlined >= static_cast<int>(keep)) line.underlined = -1;
}

}  // namespace

TextLayout TextLayout::lay_out(const TextRenderer& renderer, std::u16string_view text,
                               const Rect& rect, UINT format) {
  TextLayout layout;
  const FontMetrics& m = renderer.metrics();
  const bool single_line = (format & DT_SINGLELINE) != 0;
  layout.line_height_ = m.height + ((format & DT_EXTERNALLEADING) ? m.external_leading : 0);
  const int width = rect.width();

  const LineBreaker breaker(renderer, format, width);
  for (const std::u16string& raw : split_paragraphs(text, single_line)) {
    Paragraph paragraph;
    if (format & DT_NOPREFIX) {
      paragraph.text = raw;
    } else {
      paragraph = strip_prefixes(raw);
    }
    breaker.add(std::move(paragraph), layout.lines_);
  }

  int widest = 0;
  for (Line& line : layout.lines_) {
    // Shortening has to come before measuring, since it changes both the text and the advances
    // from which the box is computed.
    if (format & DT_END_ELLIPSIS) add_ellipsis(renderer, line, width);
    line.run = renderer.measure(line.text, line.advances);
    widest = std::max(widest, line.run.box_width());
  }
  const int height = layout.line_height_ * static_cast<int>(layout.lines_.size());
  layout.extent_ = {widest, height};

  // Vertical alignment applies to single-line layouts only, and DT_BOTTOM wins over DT_VCENTER.
  // The offset is negative when the text is taller than the rectangle.
  if (single_line && (format & DT_BOTTOM)) {
    layout.top_offset_ = rect.height() - height;
  } else if (single_line && (format & DT_VCENTER)) {
    layout.top_offset_ = (rect.height() - height) / 2;
  }
  int y = layout.top_offset_;
  for (Line& line : layout.lines_) {
    const int box = line.run.box_width();
    int x = 0;
    // DT_RIGHT wins over DT_CENTER. In a width of 100, a box of 40 starts at 60 or 30; a box wider
    // than the rectangle gets a negative x.
    if (format & DT_RIGHT) {
      x = width - box;
    } else if (format & DT_CENTER) {
      x = (width - box) / 2;
    }
    line.at = {x, y};
    y += layout.line_height_;
  }
  return layout;
}

void TextLayout::paint(Painter& painter, const TextRenderer& renderer, Point origin,
                       const TextStyle& style) const {
  for (const Line& line : lines_) {
    const Point box = origin + line.at;
    if (style.background) {
      painter.fill_rect(Rect::from_size(box, {line.run.box_width(), line_height_}),
                        *style.background);
    }
    // The pen is shifted right by any ink left of it, so ink starting at -2 lands on the box's
    // left edge instead of outside it.
    const Point pen{box.x + line.run.pen_offset(), box.y};
    renderer.draw(painter, pen, line.text, style.colour, line.advances);
    if (style.underline) renderer.draw_underline(painter, pen, 0, line.run.advance, style.colour);
    if (style.strikeout) renderer.draw_strikeout(painter, pen, 0, line.run.advance, style.colour);
    if (line.underlined >= 0) {
      int from = 0;
      // The mark's start is the sum of the advances before it, which also accounts for expanded
      // tabs.
      for (int i = 0; i < line.underlined; ++i) from += line.advances[static_cast<std::size_t>(i)];
      const int to = from + line.advances[static_cast<std::size_t>(line.underlined)];
      renderer.draw_underline(painter, pen, from, to, style.colour);
    }
  }
}

}  // namespace ppc::gdi
