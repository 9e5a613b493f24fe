// The trackbar ("msctls_trackbar32"): a thumb on a channel choosing a position in a range.
// The parent hears of every change through WM_HSCROLL (WM_VSCROLL for TBS_VERT) with the low
// word of wParam a TB_ code, the high word the position for TB_THUMBTRACK and TB_THUMBPOSITION,
// and lParam the trackbar. Arrow keys move by the line size (1), page keys and taps on the
// channel by the page size (a fifth of the range unless set); dragging the thumb tracks it.
// Each move by keys or stylus ends with TB_ENDTRACK. Positions set by a program send nothing.
#pragma once

#include "ppc/types.h"

#define TRACKBAR_CLASS u"msctls_trackbar32"

inline constexpr DWORD TBS_AUTOTICKS = 0x0001u;
inline constexpr DWORD TBS_VERT = 0x0002u;
inline constexpr DWORD TBS_HORZ = 0x0000u;
inline constexpr DWORD TBS_TOP = 0x0004u;
inline constexpr DWORD TBS_BOTTOM = 0x0000u;
inline constexpr DWORD TBS_LEFT = 0x0004u;
inline constexpr DWORD TBS_RIGHT = 0x0000u;
inline constexpr DWORD TBS_BOTH = 0x0008u;
inline constexpr DWORD TBS_NOTICKS = 0x0010u;
inline constexpr DWORD TBS_ENABLESELRANGE = 0x0020u;
inline constexpr DWORD TBS_FIXEDLENGTH = 0x0040u;
inline constexpr DWORD TBS_NOTHUMB = 0x0080u;

enum : UINT {
  TBM_GETPOS = 0x0400,
  TBM_GETRANGEMIN = 0x0401,
  TBM_GETRANGEMAX = 0x0402,
  TBM_GETTIC = 0x0403,
  TBM_SETTIC = 0x0404,
  TBM_SETPOS = 0x0405,       // wParam TRUE: redraw; lParam the position
  TBM_SETRANGE = 0x0406,     // wParam redraw; lParam MAKELONG(min, max)
  TBM_SETRANGEMIN = 0x0407,  // wParam redraw; lParam the minimum
  TBM_SETRANGEMAX = 0x0408,
  TBM_CLEARTICS = 0x0409,
  TBM_GETNUMTICS = 0x0410,
  TBM_SETTICFREQ = 0x0414,   // wParam the frequency (TBS_AUTOTICKS)
  TBM_SETPAGESIZE = 0x0415,  // returns the previous size
  TBM_GETPAGESIZE = 0x0416,
  TBM_SETLINESIZE = 0x0417,
  TBM_GETLINESIZE = 0x0418,
  TBM_GETTHUMBRECT = 0x0419,  // lParam RECT*
  TBM_GETCHANNELRECT = 0x041A,
};

// WM_HSCROLL codes.
enum : WORD {
  TB_LINEUP = 0,
  TB_LINEDOWN = 1,
  TB_PAGEUP = 2,
  TB_PAGEDOWN = 3,
  TB_THUMBPOSITION = 4,
  TB_THUMBTRACK = 5,
  TB_TOP = 6,
  TB_BOTTOM = 7,
  TB_ENDTRACK = 8,
};
