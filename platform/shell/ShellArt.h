// The shell's own pictures and colours: the Start flag and the volume speaker as pixel art, and
// the theme colours of the bars and the Today screen (the Pocket PC 2003 look: a deep blue
// navigation bar with white text, a white Today screen, a light blue-grey menu bar).
#pragma once

#include "ppc/gdi.h"

namespace ppc::gdi {
class Gdi;
}

namespace ppc::shell::art {

// The navigation bar's gradient, top row to bottom row, and its text.
constexpr COLORREF kNavigationTop = RGB(66, 112, 206);
constexpr COLORREF kNavigationBottom = RGB(8, 36, 128);
constexpr COLORREF kNavigationText = RGB(255, 255, 255);

// The menu bar's gradient and the line along its top edge.
constexpr COLORREF kMenuTop = RGB(236, 240, 249);
constexpr COLORREF kMenuBottom = RGB(196, 208, 234);
constexpr COLORREF kMenuEdge = RGB(112, 134, 184);

constexpr COLORREF kTodayBackground = RGB(255, 255, 255);
// The Today screen's watermark: from kTodayWatermarkStart of its height down, the white turns
// into a pale blue at the bottom edge.
constexpr int kTodayWatermarkStartPercent = 60;
constexpr COLORREF kTodayWatermarkBottom = RGB(206, 220, 246);
// The colours the Today screen hands to its items.
constexpr COLORREF kTodayText = RGB(0, 0, 0);
constexpr COLORREF kTodayLine = RGB(66, 112, 206);
constexpr COLORREF kTodayHighlight = RGB(8, 36, 128);
constexpr COLORREF kTodayHighlightedText = RGB(255, 255, 255);

// New icons registered with the device's GDI; the caller destroys them (DestroyIcon).
HICON make_start_flag(gdi::Gdi& gdi);
HICON make_volume_icon(gdi::Gdi& gdi);

// Fills `rect` with a vertical gradient, one row at a time, from `top` to `bottom`.
void fill_gradient(HDC dc, const RECT& rect, COLORREF top, COLORREF bottom);

// Fills `rect` of a device context with the Today background, the device context's row 0 being
// row `first_row` of a Today screen `height` rows high.
void fill_today_background(HDC dc, const RECT& rect, int first_row, int height);

}  // namespace ppc::shell::art
