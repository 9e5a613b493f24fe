/*
 * Keeps the geometry of a vertical scroll bar at the right edge of a list, draws it, and turns
 * stylus positions into the first row to show. layout must come first, since painting, press and
 * drag all use the rectangles and counts it stores. press and drag only return the wanted row; the
 * owner applies it and passes it to the next layout. A drag lasts from a press on the thumb until
 * release, or until a layout in which all rows fit.
 */
#include "controls/ListScrollBar.h"

#include <algorithm>

namespace ppc::controls {

namespace {

constexpr int kMinThumb = 8;

void fill(HDC dc, const RECT& r, int colour) { FillRect(dc, &r, GetSysColorBrush(colour)); }

// A small filled triangle pointing up or down, centred in `box`.
void arrow(HDC dc, const RECT& box, bool up) {
  const int cx = (box.left + box.right) / 2;
  const int cy = (box.top + box.bottom) / 2;
  HGDIOBJ old_pen = SelectObject(dc, GetStockObject(BLACK_PEN));
  for (int row = 0; row < 4; ++row) {
    // The rows are 1, 3, 5 and 7 pixels wide, counted from the tip. LineTo leaves out its end
    // point, hence the + 1 below.
    const int y = up ? cy - 2 + row : cy + 1 - row;
    MoveToEx(dc, cx - row, y, nullptr);
    LineTo(dc, cx + row + 1, y);
  }
  SelectObject(dc, old_pen);
}

}  // namespace

void ListScrollBar::layout(const RECT& area, int total, int visible, int first) {
  total_ = std::max(total, 0);
  visible_ = std::max(visible, 1);
  shown_ = total_ > visible_;
  rows_ = area;
  // When everything fits, the rows keep the full width and the first row goes back to 0.
  if (!shown_) {
    bar_ = RECT{};
    first_ = 0;
    dragging_ = false;
    return;
  }
  bar_ = RECT{area.right - width(), area.top, area.right, area.bottom};
  rows_.right = bar_.left;
  first_ = clamp_first(first);
}

int ListScrollBar::clamp_first(int first) const { return std::clamp(first, 0, last_first()); }

int ListScrollBar::track_length() const {
  // The track lies between two arrow boxes, each as high as the bar is wide, and is 0 when they
  // leave no space.
  return std::max(0, (bar_.bottom - bar_.top) - 2 * width());
}

RECT ListScrollBar::thumb() const {
  const int track = track_length();
  // The thumb takes the visible share of the track: 10 of 40 rows on a track of 100 give 25,
  // leaving 75 to move in.
  int length = total_ > 0 ? track * visible_ / total_ : track;
  // The track limit is applied last, so on a very short track the thumb may be smaller than
  // kMinThumb.
  length = std::min(track, std::max(length, kMinThumb));
  const int room = track - length;
  const int span = last_first();
  const int offset = span > 0 ? room * first_ / span : 0;
  const int top = bar_.top + width() + offset;
  return RECT{bar_.left, top, bar_.right, top + length};
}

void ListScrollBar::paint(HDC dc) const {
  if (!shown_) return;
  fill(dc, bar_, COLOR_SCROLLBAR);
  const int w = width();
  const RECT up{bar_.left, bar_.top, bar_.right, bar_.top + w};
  const RECT down{bar_.left, bar_.bottom - w, bar_.right, bar_.bottom};
  fill(dc, up, COLOR_BTNFACE);
  fill(dc, down, COLOR_BTNFACE);
  arrow(dc, up, true);
  arrow(dc, down, false);
  const RECT t = thumb();
  fill(dc, t, COLOR_BTNFACE);
  HGDIOBJ old_pen = SelectObject(dc, GetStockObject(BLACK_PEN));
  // The null brush lets Rectangle draw outlines without covering the fills.
  HGDIOBJ old_brush = SelectObject(dc, GetStockObject(NULL_BRUSH));
  Rectangle(dc, bar_.left, bar_.top, bar_.right, bar_.bottom);
  Rectangle(dc, up.left, up.top, up.right, up.bottom);
  Rectangle(dc, down.left, down.top, down.right, down.bottom);
  Rectangle(dc, t.left, t.top, t.right, t.bottom);
  SelectObject(dc, old_brush);
  SelectObject(dc, old_pen);
}

std::optional<int> ListScrollBar::press(POINT at) {
  if (!shown_ || !PtInRect(&bar_, at)) return std::nullopt;
  const int w = width();
  if (at.y < bar_.top + w) return clamp_first(first_ - 1);
  if (at.y >= bar_.bottom - w) return clamp_first(first_ + 1);
  const RECT t = thumb();
  if (at.y < t.top) return clamp_first(first_ - visible_);
  if (at.y >= t.bottom) return clamp_first(first_ + visible_);
  dragging_ = true;
  // Remembers where the thumb was grabbed, so it doesn't jump to put its top under the stylus.
  drag_offset_ = at.y - t.top;
  return first_;
}

std::optional<int> ListScrollBar::drag(POINT at) const {
  if (!dragging_) return std::nullopt;
  const RECT t = thumb();
  const int room = track_length() - (t.bottom - t.top);
  if (room <= 0) return first_;
  const int offset = std::clamp(at.y - drag_offset_ - (bar_.top + width()), 0, room);
  // The inverse of thumb(), rounded to the nearest row. With room 75 and a last first row of 30,
  // row 15 sits at offset 37; that gives (1110 + 37) / 75 = 15, where plain division would slip to
  // 14 without any movement.
  return clamp_first((offset * last_first() + room / 2) / room);
}

}  // namespace ppc::controls
