// What the common controls share: WM_NOTIFY's header NMHDR, the NM_ notification codes and the
// CCM_ messages every common control answers.
#pragma once

#include "ppc/types.h"

struct NMHDR {
  HWND hwndFrom;
  UINT_PTR idFrom;
  UINT code;
};
using LPNMHDR = NMHDR*;

// Notification codes every common control may send.
enum : UINT {
  NM_FIRST = 0u,
  NM_OUTOFMEMORY = NM_FIRST - 1u,
  NM_CLICK = NM_FIRST - 2u,
  NM_DBLCLK = NM_FIRST - 3u,
  NM_RETURN = NM_FIRST - 4u,
  NM_RCLICK = NM_FIRST - 5u,
  NM_RDBLCLK = NM_FIRST - 6u,
  NM_SETFOCUS = NM_FIRST - 7u,
  NM_KILLFOCUS = NM_FIRST - 8u,
};

// Messages every common control answers.
enum : UINT {
  CCM_FIRST = 0x2000,
  CCM_SETUNICODEFORMAT = CCM_FIRST + 5,
  CCM_GETUNICODEFORMAT = CCM_FIRST + 6,
  CCM_SETVERSION = CCM_FIRST + 7,  // wParam the version; returns the previous one
  CCM_GETVERSION = CCM_FIRST + 8,
};
