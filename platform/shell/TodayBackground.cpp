#include "shell/TodayBackground.h"

#include <algorithm>

#include "ppc/user.h"
#include "shell/ShellArt.h"

namespace ppc::shell {

TodayBackground::~TodayBackground() { release(); }

void TodayBackground::release() {
  if (dc_) {
    SelectObject(dc_, previous_);
    DeleteDC(dc_);
  }
  if (bitmap_) DeleteObject(bitmap_);
  dc_ = nullptr;
  bitmap_ = nullptr;
  previous_ = nullptr;
  size_ = {};
}

bool TodayBackground::ready(SIZE size) {
  if (size.cx <= 0 || size.cy <= 0) return false;
  if (dc_ && size_.cx == size.cx && size_.cy == size.cy) return true;
  release();
  HDC screen = GetDC(nullptr);
  if (!screen) return false;
  // A bitmap made for the screen keeps full colour, so the copies are the fills' exact pixels.
  // Each row has one colour, so one column of the screen's height serves every column.
  bitmap_ = CreateCompatibleBitmap(screen, 1, size.cy);
  dc_ = bitmap_ ? CreateCompatibleDC(screen) : nullptr;
  ReleaseDC(nullptr, screen);
  if (!dc_) {
    release();
    return false;
  }
  previous_ = SelectObject(dc_, bitmap_);
  size_ = size;
  const RECT all{0, 0, 1, size.cy};
  art::fill_today_background(dc_, all, 0, size.cy);
  return true;
}

void TodayBackground::paint(HDC dc, const RECT& rect, POINT origin, SIZE size) {
  RECT clip{};
  if (GetClipBox(dc, &clip) == NULLREGION) return;
  RECT area{};
  if (!IntersectRect(&area, &rect, &clip)) return;
  if (!ready(size)) {
    art::fill_today_background(dc, area, origin.y, size.cy);
    return;
  }
  // The part of the area that lies on the Today screen comes from the picture.
  const LONG left = std::clamp(area.left + origin.x, LONG{0}, size.cx) - origin.x;
  const LONG right = std::clamp(area.right + origin.x, LONG{0}, size.cx) - origin.x;
  const LONG top = std::clamp(area.top + origin.y, LONG{0}, size.cy) - origin.y;
  const LONG bottom = std::clamp(area.bottom + origin.y, LONG{0}, size.cy) - origin.y;
  if (left >= right || top >= bottom) {
    art::fill_today_background(dc, area, origin.y, size.cy);
    return;
  }
  StretchBlt(dc, left, top, right - left, bottom - top, dc_, 0, top + origin.y, 1, bottom - top,
             SRCCOPY);
  // Whatever lies beyond the screen's edges (an item reaching past them) continues the rows.
  const RECT rest[] = {{area.left, area.top, area.right, top},
                       {area.left, bottom, area.right, area.bottom},
                       {area.left, top, left, bottom},
                       {right, top, area.right, bottom}};
  for (const RECT& piece : rest)
    if (piece.left < piece.right && piece.top < piece.bottom)
      art::fill_today_background(dc, piece, origin.y, size.cy);
}

}  // namespace ppc::shell
