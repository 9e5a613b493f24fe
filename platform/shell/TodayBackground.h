// The Today screen's background kept as a picture: drawn once per screen size into a bitmap of
// the Today program's own, then copied wherever the screen or an item needs it. The gradient is
// a fill per row; a copy moves whole rows, so a repaint of the whole screen on every status
// change costs a copy rather than a few hundred fills.
#pragma once

#include "ppc/gdi.h"

namespace ppc::shell {

class TodayBackground {
 public:
  TodayBackground() = default;
  ~TodayBackground();
  TodayBackground(const TodayBackground&) = delete;
  TodayBackground& operator=(const TodayBackground&) = delete;

  // Paints `rect` of `dc` (whose origin is the point `origin` of a Today screen of `size`) with
  // what the Today screen shows there. Only the part inside the DC's clip is drawn.
  void paint(HDC dc, const RECT& rect, POINT origin, SIZE size);
  // Lets go of the picture (the window is going).
  void release();

 private:
  // Draws the picture for `size` unless it has it; false when no bitmap could be made.
  bool ready(SIZE size);

  HDC dc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ previous_ = nullptr;
  SIZE size_{};
};

}  // namespace ppc::shell
