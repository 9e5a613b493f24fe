// The tab control ("SysTabControl32"): a strip of tabs, one of them current. The handset draws
// the strip with the tabs hanging from its top edge, as the bottom of a page: the current tab is
// open towards the page above it. A tap on a tab, or the left and right keys, change the current
// tab: the parent first gets TCN_SELCHANGING (a non-zero answer keeps the old tab) and then
// TCN_SELCHANGE. TCM_SETCURSEL from a program sends neither. The control shows no pages itself:
// the parent shows and hides the controls of each page.
#pragma once

#include "ppc/gdi.h"
#include "ppc/notify.h"
#include "ppc/types.h"

#define WC_TABCONTROL u"SysTabControl32"

inline constexpr DWORD TCS_BOTTOM = 0x0002u;
inline constexpr DWORD TCS_FLATBUTTONS = 0x0008u;
inline constexpr DWORD TCS_FORCEICONLEFT = 0x0010u;
inline constexpr DWORD TCS_FORCELABELLEFT = 0x0020u;
inline constexpr DWORD TCS_TABS = 0x0000u;
inline constexpr DWORD TCS_BUTTONS = 0x0100u;
inline constexpr DWORD TCS_SINGLELINE = 0x0000u;
inline constexpr DWORD TCS_MULTILINE = 0x0200u;
inline constexpr DWORD TCS_FIXEDWIDTH = 0x0400u;
inline constexpr DWORD TCS_FOCUSONBUTTONDOWN = 0x1000u;
inline constexpr DWORD TCS_FOCUSNEVER = 0x8000u;

inline constexpr DWORD TCS_EX_FLATSEPARATORS = 0x00000001u;
inline constexpr DWORD TCS_EX_REGISTERDROP = 0x00000002u;

enum : UINT {
  TCM_FIRST = 0x1300,
  TCM_GETIMAGELIST = TCM_FIRST + 2,
  TCM_SETIMAGELIST = TCM_FIRST + 3,
  TCM_GETITEMCOUNT = TCM_FIRST + 4,
  TCM_DELETEITEM = TCM_FIRST + 8,
  TCM_DELETEALLITEMS = TCM_FIRST + 9,
  TCM_GETITEMRECT = TCM_FIRST + 10,  // wParam the tab, lParam RECT* in client coordinates
  TCM_GETCURSEL = TCM_FIRST + 11,
  TCM_SETCURSEL = TCM_FIRST + 12,  // returns the previous tab or -1
  TCM_HITTEST = TCM_FIRST + 13,
  TCM_ADJUSTRECT = TCM_FIRST + 40,
  TCM_SETITEMSIZE = TCM_FIRST + 41,
  TCM_GETROWCOUNT = TCM_FIRST + 44,
  TCM_GETCURFOCUS = TCM_FIRST + 47,
  TCM_SETCURFOCUS = TCM_FIRST + 48,
  TCM_SETEXTENDEDSTYLE = TCM_FIRST + 52,  // wParam the bits to change (0: all)
  TCM_GETEXTENDEDSTYLE = TCM_FIRST + 53,
  TCM_GETITEMW = TCM_FIRST + 60,
  TCM_SETITEMW = TCM_FIRST + 61,
  TCM_INSERTITEMW = TCM_FIRST + 62,  // wParam the position; returns the new tab's index or -1
  TCM_GETITEM = TCM_GETITEMW,
  TCM_SETITEM = TCM_SETITEMW,
  TCM_INSERTITEM = TCM_INSERTITEMW,
};

enum : UINT {
  TCIF_TEXT = 0x0001,
  TCIF_IMAGE = 0x0002,
  TCIF_RTLREADING = 0x0004,
  TCIF_PARAM = 0x0008,
  TCIF_STATE = 0x0010,
};

struct TCITEMW {
  UINT mask;
  DWORD dwState;
  DWORD dwStateMask;
  LPWSTR pszText;
  int cchTextMax;
  int iImage;
  LPARAM lParam;
};
using TCITEM = TCITEMW;
using LPTCITEMW = TCITEMW*;
using LPTCITEM = TCITEMW*;
using TC_ITEM = TCITEMW;

enum : UINT {
  TCHT_NOWHERE = 0x0001,
  TCHT_ONITEMICON = 0x0002,
  TCHT_ONITEMLABEL = 0x0004,
  TCHT_ONITEM = TCHT_ONITEMICON | TCHT_ONITEMLABEL,
};

struct TCHITTESTINFO {
  POINT pt;
  UINT flags;
};
using LPTCHITTESTINFO = TCHITTESTINFO*;

enum : UINT {
  TCN_FIRST = 0u - 550u,
  TCN_KEYDOWN = TCN_FIRST - 0u,
  TCN_SELCHANGE = TCN_FIRST - 1u,
  TCN_SELCHANGING = TCN_FIRST - 2u,
};
