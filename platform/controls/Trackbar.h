// The trackbar control ("msctls_trackbar32"): a thumb on a channel for a position in a range,
// with tick marks below the channel.
//
// Implemented: horizontal trackbars, TBM_SETRANGE/SETRANGEMIN/SETRANGEMAX/GETRANGEMIN/
// GETRANGEMAX, TBM_SETPOS/GETPOS (kept inside the range), TBM_SETTICFREQ with TBS_AUTOTICKS,
// TBS_NOTICKS, TBM_SETPAGESIZE/SETLINESIZE and their getters, TBM_GETTHUMBRECT/GETCHANNELRECT;
// WM_HSCROLL to the parent: TB_LINEUP/LINEDOWN for the arrow keys, TB_PAGEUP/PAGEDOWN for the
// page keys and taps on the channel, TB_TOP/BOTTOM for Home and End, TB_THUMBTRACK while the
// thumb is dragged and TB_THUMBPOSITION when it is let go, each move followed by TB_ENDTRACK;
// a focus frame; WM_SETFONT.
// Not yet: vertical trackbars (TBS_VERT is drawn horizontally), ticks set one by one
// (TBM_SETTIC), selection ranges, auto-repeat while the stylus stays on the channel, buddies.
#pragma once

#include "controls/ControlState.h"
#include "ppc/user.h"
#include "user/Window.h"

namespace ppc::controls {

inline constexpr char16_t kTrackbarClass[] = u"msctls_trackbar32";

struct TrackbarRecord : user::ControlRecord {
  int minimum = 0;
  int maximum = 100;
  int position = 0;
  int tick_frequency = 1;
  int line_size = 1;
  int page_size = -1;  // -1: a fifth of the range
  bool has_focus = false;
  bool dragging = false;
  int drag_offset = 0;  // stylus x minus the thumb's left edge when the drag began
  bool paging = false;  // the stylus went down on the channel
  HFONT font = nullptr;
};

LRESULT trackbar_procedure(HWND trackbar, UINT message, WPARAM wparam, LPARAM lparam);
void describe_trackbar(const user::Window& trackbar, ControlState& state);

}  // namespace ppc::controls
