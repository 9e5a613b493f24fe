// The Today screen's background kept as a picture: every row has one colour, so it is drawn once
// per screen size into a bitmap one pixel wide, which is stretched sideways wherever the screen
// or an item needs it. Drawn with the API, the gradient is a brush and a fill per row; the stretch
// is one call whose rows the drawing code fills directly, so a repaint of the whole screen on
// every status change costs little (and the picture a few hundred bytes).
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
