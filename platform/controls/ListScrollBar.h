// The vertical scroll bar the list controls draw inside their client area when their rows do not
// all fit: an arrow at each end and a thumb whose size and place show the visible rows. A tap on
// an arrow scrolls a row, a tap on the track above or below the thumb a page, and the thumb can
// be dragged. The bar works in rows; the control keeps its first shown row and asks the bar for
// a new one.
//
// Not yet: auto-repeat while an arrow is held, a horizontal bar.
#pragma once

#include <optional>

#include "ppc/user.h"

namespace ppc::controls {

class ListScrollBar {
 public:
  // `area` is the control's client rectangle (the bar takes its right edge); `total` rows of
  // which `visible` fit, the first shown being `first`.
  void layout(const RECT& area, int total, int visible, int first);

  // Whether the bar is shown (there are more rows than fit).
  bool shown() const { return shown_; }
  // The client rectangle left for the rows.
  RECT rows_area() const { return rows_; }
  static constexpr int kWidth = 13;  // the handset's scroll bar width (SM_CXVSCROLL)
  int width() const { return kWidth; }

  void paint(HDC dc) const;

  // A stylus press in client coordinates: the first row to show after it, or nothing when the
  // press is not on the bar. A press on the thumb starts a drag.
  std::optional<int> press(POINT at);
  // While a drag goes on: the first row for the stylus at `at`.
  std::optional<int> drag(POINT at) const;
  void release() { dragging_ = false; }
  bool dragging() const { return dragging_; }

  // The largest first row that still fills the view.
  int last_first() const { return total_ > visible_ ? total_ - visible_ : 0; }

 private:
  int clamp_first(int first) const;
  int track_length() const;
  RECT thumb() const;

  bool shown_ = false;
  RECT bar_{};
  RECT rows_{};
  int total_ = 0;
  int visible_ = 0;
  int first_ = 0;
  bool dragging_ = false;
  int drag_offset_ = 0;  // stylus y minus thumb top when the drag began
};

}  // namespace ppc::controls
