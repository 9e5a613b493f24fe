// The list view ("SysListView32") in report view: rows of items with sub-items in columns,
// under an optional header. Each item has a label (column 0), a data word (lParam), a small image
// and a state image (the top four bits of its state, INDEXTOSTATEIMAGEMASK), and may be selected
// and focused. Taps select and focus the item under the stylus and send NM_CLICK (NM_DBLCLK for
// a double tap); the up and down keys move selection and focus. Every change of an item's state,
// by a program or by the user, sends LVN_ITEMCHANGED with the old and new states.
//
// Label editing (LVS_EDITLABELS, or LVM_EDITLABEL from a program) opens an "Edit" control over
// the label after LVN_BEGINLABELEDIT (a non-zero answer refuses); Enter or a tap elsewhere ends it
// with LVN_ENDLABELEDIT carrying the new text (pszText NULL when cancelled with Escape). The
// parent answers TRUE to take the new text as the label, FALSE to keep the old one.
//
// Only the report view is drawn; the icon, small-icon and list views are laid out as report
// rows. Not available: sorting, callbacks (LPSTR_TEXTCALLBACK, I_IMAGECALLBACK), check boxes
// (LVS_EX_CHECKBOXES), owner drawing, column clicks and drag and drop.
#pragma once

#include "ppc/gdi.h"
#include "ppc/notify.h"
#include "ppc/types.h"

#define WC_LISTVIEW u"SysListView32"

inline constexpr DWORD LVS_ICON = 0x0000u;
inline constexpr DWORD LVS_REPORT = 0x0001u;
inline constexpr DWORD LVS_SMALLICON = 0x0002u;
inline constexpr DWORD LVS_LIST = 0x0003u;
inline constexpr DWORD LVS_TYPEMASK = 0x0003u;
inline constexpr DWORD LVS_SINGLESEL = 0x0004u;
inline constexpr DWORD LVS_SHOWSELALWAYS = 0x0008u;
inline constexpr DWORD LVS_SORTASCENDING = 0x0010u;
inline constexpr DWORD LVS_SORTDESCENDING = 0x0020u;
// Without LVS_SHAREIMAGELISTS the list destroys its image lists when it is destroyed.
inline constexpr DWORD LVS_SHAREIMAGELISTS = 0x0040u;
inline constexpr DWORD LVS_NOLABELWRAP = 0x0080u;
inline constexpr DWORD LVS_AUTOARRANGE = 0x0100u;
inline constexpr DWORD LVS_EDITLABELS = 0x0200u;
inline constexpr DWORD LVS_NOSCROLL = 0x2000u;
inline constexpr DWORD LVS_NOCOLUMNHEADER = 0x4000u;
inline constexpr DWORD LVS_NOSORTHEADER = 0x8000u;

inline constexpr DWORD LVS_EX_GRIDLINES = 0x00000001u;
inline constexpr DWORD LVS_EX_SUBITEMIMAGES = 0x00000002u;
inline constexpr DWORD LVS_EX_CHECKBOXES = 0x00000004u;
inline constexpr DWORD LVS_EX_TRACKSELECT = 0x00000008u;
inline constexpr DWORD LVS_EX_HEADERDRAGDROP = 0x00000010u;
inline constexpr DWORD LVS_EX_FULLROWSELECT = 0x00000020u;
inline constexpr DWORD LVS_EX_ONECLICKACTIVATE = 0x00000040u;

enum : UINT {
  LVM_FIRST = 0x1000,
  LVM_GETBKCOLOR = LVM_FIRST + 0,
  LVM_SETBKCOLOR = LVM_FIRST + 1,
  LVM_GETIMAGELIST = LVM_FIRST + 2,
  LVM_SETIMAGELIST = LVM_FIRST + 3,  // wParam LVSIL_; returns the previous list
  LVM_GETITEMCOUNT = LVM_FIRST + 4,
  LVM_DELETEITEM = LVM_FIRST + 8,
  LVM_DELETEALLITEMS = LVM_FIRST + 9,
  LVM_GETNEXTITEM = LVM_FIRST + 12,  // wParam the item to start after (-1: from the top)
  LVM_GETITEMRECT = LVM_FIRST + 14,  // wParam the item; RECT* with left an LVIR_ code
  LVM_HITTEST = LVM_FIRST + 18,
  LVM_ENSUREVISIBLE = LVM_FIRST + 19,
  LVM_SCROLL = LVM_FIRST + 20,  // wParam dx, lParam dy in pixels
  LVM_REDRAWITEMS = LVM_FIRST + 21,
  LVM_GETEDITCONTROL = LVM_FIRST + 24,
  LVM_DELETECOLUMN = LVM_FIRST + 28,
  LVM_GETCOLUMNWIDTH = LVM_FIRST + 29,
  LVM_SETCOLUMNWIDTH = LVM_FIRST + 30,
  LVM_GETHEADER = LVM_FIRST + 31,
  LVM_GETTEXTCOLOR = LVM_FIRST + 35,
  LVM_SETTEXTCOLOR = LVM_FIRST + 36,
  LVM_GETTEXTBKCOLOR = LVM_FIRST + 37,
  LVM_SETTEXTBKCOLOR = LVM_FIRST + 38,
  LVM_GETTOPINDEX = LVM_FIRST + 39,
  LVM_GETCOUNTPERPAGE = LVM_FIRST + 40,
  LVM_UPDATE = LVM_FIRST + 42,
  LVM_SETITEMSTATE = LVM_FIRST + 43,  // wParam the item (-1: every item); lParam LVITEMW*
  LVM_GETITEMSTATE = LVM_FIRST + 44,  // wParam the item; lParam the state mask
  LVM_SETITEMCOUNT = LVM_FIRST + 47,
  LVM_GETSELECTEDCOUNT = LVM_FIRST + 50,
  LVM_SETEXTENDEDLISTVIEWSTYLE = LVM_FIRST + 54,  // wParam the bits to change (0: all)
  LVM_GETEXTENDEDLISTVIEWSTYLE = LVM_FIRST + 55,
  LVM_SUBITEMHITTEST = LVM_FIRST + 57,
  LVM_GETSELECTIONMARK = LVM_FIRST + 66,
  LVM_SETSELECTIONMARK = LVM_FIRST + 67,  // lParam the item; returns the previous mark
  LVM_GETITEMW = LVM_FIRST + 75,
  LVM_SETITEMW = LVM_FIRST + 76,
  LVM_INSERTITEMW = LVM_FIRST + 77,  // returns the new item's index or -1
  LVM_FINDITEMW = LVM_FIRST + 83,
  LVM_GETCOLUMNW = LVM_FIRST + 95,
  LVM_SETCOLUMNW = LVM_FIRST + 96,
  LVM_INSERTCOLUMNW = LVM_FIRST + 97,
  LVM_GETITEMTEXTW = LVM_FIRST + 115,  // returns the characters copied
  LVM_SETITEMTEXTW = LVM_FIRST + 116,
  LVM_EDITLABELW = LVM_FIRST + 118,  // wParam the item (-1 ends an edit); returns the edit
  LVM_GETITEM = LVM_GETITEMW,
  LVM_SETITEM = LVM_SETITEMW,
  LVM_INSERTITEM = LVM_INSERTITEMW,
  LVM_FINDITEM = LVM_FINDITEMW,
  LVM_GETCOLUMN = LVM_GETCOLUMNW,
  LVM_SETCOLUMN = LVM_SETCOLUMNW,
  LVM_INSERTCOLUMN = LVM_INSERTCOLUMNW,
  LVM_GETITEMTEXT = LVM_GETITEMTEXTW,
  LVM_SETITEMTEXT = LVM_SETITEMTEXTW,
  LVM_EDITLABEL = LVM_EDITLABELW,
};

// Image lists (LVM_SETIMAGELIST's wParam).
enum : int {
  LVSIL_NORMAL = 0,
  LVSIL_SMALL = 1,
  LVSIL_STATE = 2,
};

// LVITEMW mask.
enum : UINT {
  LVIF_TEXT = 0x0001,
  LVIF_IMAGE = 0x0002,
  LVIF_PARAM = 0x0004,
  LVIF_STATE = 0x0008,
  LVIF_INDENT = 0x0010,
  LVIF_DI_SETITEM = 0x1000,
};

// Item states.
enum : UINT {
  LVIS_FOCUSED = 0x0001,
  LVIS_SELECTED = 0x0002,
  LVIS_CUT = 0x0004,
  LVIS_DROPHILITED = 0x0008,
  LVIS_OVERLAYMASK = 0x0F00,
  LVIS_STATEIMAGEMASK = 0xF000,
};
#define INDEXTOSTATEIMAGEMASK(i) (static_cast<UINT>(i) << 12)

// LVM_GETNEXTITEM flags.
enum : UINT {
  LVNI_ALL = 0x0000,
  LVNI_FOCUSED = 0x0001,
  LVNI_SELECTED = 0x0002,
  LVNI_CUT = 0x0004,
  LVNI_DROPHILITED = 0x0008,
  LVNI_ABOVE = 0x0100,
  LVNI_BELOW = 0x0200,
  LVNI_TOLEFT = 0x0400,
  LVNI_TORIGHT = 0x0800,
};

// LVM_GETITEMRECT parts.
enum : int {
  LVIR_BOUNDS = 0,
  LVIR_ICON = 1,
  LVIR_LABEL = 2,
  LVIR_SELECTBOUNDS = 3,
};

// LVHITTESTINFO flags.
enum : UINT {
  LVHT_NOWHERE = 0x0001,
  LVHT_ONITEMICON = 0x0002,
  LVHT_ONITEMLABEL = 0x0004,
  LVHT_ONITEMSTATEICON = 0x0008,
  LVHT_ONITEM = LVHT_ONITEMICON | LVHT_ONITEMLABEL | LVHT_ONITEMSTATEICON,
  LVHT_ABOVE = 0x0008,
  LVHT_BELOW = 0x0010,
  LVHT_TORIGHT = 0x0020,
  LVHT_TOLEFT = 0x0040,
};

// LVCOLUMNW mask and formats.
enum : UINT {
  LVCF_FMT = 0x0001,
  LVCF_WIDTH = 0x0002,
  LVCF_TEXT = 0x0004,
  LVCF_SUBITEM = 0x0008,
  LVCF_IMAGE = 0x0010,
  LVCF_ORDER = 0x0020,
};
enum : int {
  LVCFMT_LEFT = 0x0000,
  LVCFMT_RIGHT = 0x0001,
  LVCFMT_CENTER = 0x0002,
  LVCFMT_JUSTIFYMASK = 0x0003,
};
// LVM_SETCOLUMNWIDTH widths.
enum : int {
  LVSCW_AUTOSIZE = -1,
  LVSCW_AUTOSIZE_USEHEADER = -2,
};

// LVFINDINFOW flags.
enum : UINT {
  LVFI_PARAM = 0x0001,
  LVFI_STRING = 0x0002,
  LVFI_PARTIAL = 0x0008,
  LVFI_WRAP = 0x0020,
};

struct LVITEMW {
  UINT mask;
  int iItem;
  int iSubItem;
  UINT state;
  UINT stateMask;
  LPWSTR pszText;
  int cchTextMax;
  int iImage;
  LPARAM lParam;
  int iIndent;
};
using LVITEM = LVITEMW;
using LPLVITEMW = LVITEMW*;
using LPLVITEM = LVITEMW*;

struct LVCOLUMNW {
  UINT mask;
  int fmt;
  int cx;
  LPWSTR pszText;
  int cchTextMax;
  int iSubItem;
  int iImage;
  int iOrder;
};
using LVCOLUMN = LVCOLUMNW;
using LPLVCOLUMNW = LVCOLUMNW*;
using LPLVCOLUMN = LVCOLUMNW*;

struct LVHITTESTINFO {
  POINT pt;
  UINT flags;
  int iItem;
  int iSubItem;
};
using LPLVHITTESTINFO = LVHITTESTINFO*;

struct LVFINDINFOW {
  UINT flags;
  LPCWSTR psz;
  LPARAM lParam;
  POINT pt;
  UINT vkDirection;
};
using LVFINDINFO = LVFINDINFOW;

// Notifications.
enum : UINT {
  LVN_FIRST = 0u - 100u,
  LVN_ITEMCHANGING = LVN_FIRST - 0u,
  LVN_ITEMCHANGED = LVN_FIRST - 1u,
  LVN_INSERTITEM = LVN_FIRST - 2u,
  LVN_DELETEITEM = LVN_FIRST - 3u,
  LVN_DELETEALLITEMS = LVN_FIRST - 4u,
  LVN_COLUMNCLICK = LVN_FIRST - 8u,
  LVN_ITEMACTIVATE = LVN_FIRST - 14u,
  LVN_KEYDOWN = LVN_FIRST - 55u,
  LVN_BEGINLABELEDITW = LVN_FIRST - 75u,
  LVN_ENDLABELEDITW = LVN_FIRST - 76u,
  LVN_BEGINLABELEDIT = LVN_BEGINLABELEDITW,
  LVN_ENDLABELEDIT = LVN_ENDLABELEDITW,
};

// LVN_ITEMCHANGING / LVN_ITEMCHANGED / LVN_INSERTITEM / LVN_DELETEITEM; NM_CLICK and NM_DBLCLK
// carry the longer NMITEMACTIVATE.
struct NMLISTVIEW {
  NMHDR hdr;
  int iItem;
  int iSubItem;
  UINT uNewState;
  UINT uOldState;
  UINT uChanged;  // LVIF_ bits of what changed
  POINT ptAction;
  LPARAM lParam;
};
using LPNMLISTVIEW = NMLISTVIEW*;
using NM_LISTVIEW = NMLISTVIEW;

struct NMITEMACTIVATE {
  NMHDR hdr;
  int iItem;
  int iSubItem;
  UINT uNewState;
  UINT uOldState;
  UINT uChanged;
  POINT ptAction;
  LPARAM lParam;
  UINT uKeyFlags;
};
using LPNMITEMACTIVATE = NMITEMACTIVATE*;

struct NMLVDISPINFOW {
  NMHDR hdr;
  LVITEMW item;
};
using NMLVDISPINFO = NMLVDISPINFOW;
using LV_DISPINFO = NMLVDISPINFOW;

struct NMLVKEYDOWN {
  NMHDR hdr;
  WORD wVKey;
  UINT flags;
};
