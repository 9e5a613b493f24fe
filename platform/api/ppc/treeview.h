// The tree view ("SysTreeView32"): items in a hierarchy, each with a label, a data word
// (lParam), an image and a selected image from the normal image list, and optionally a state
// image (TVS_CHECKBOXES gives every new item the unticked box, state image 1; a tap on the box
// ticks it, state image 2). A parent's children show while it is expanded; a tap on its button,
// a double tap on it, or the left and right keys collapse and expand it (TVN_ITEMEXPANDING, whose
// non-zero answer refuses, then TVN_ITEMEXPANDED). A tap on an item selects it
// (TVN_SELCHANGING, non-zero refuses, then TVN_SELCHANGED); the up and down keys move the
// selection over the shown items. A tree taller than the control scrolls.
//
// Not available: label editing, drag and drop, callbacks (LPSTR_TEXTCALLBACK, I_IMAGECALLBACK,
// I_CHILDRENCALLBACK answered as "has children"), custom drawing, insert marks.
#pragma once

#include "ppc/gdi.h"
#include "ppc/notify.h"
#include "ppc/types.h"

#define WC_TREEVIEW u"SysTreeView32"

struct PpcTreeItem_;
using HTREEITEM = PpcTreeItem_*;

#define TVI_ROOT (reinterpret_cast<HTREEITEM>(static_cast<std::intptr_t>(-0x10000)))
#define TVI_FIRST (reinterpret_cast<HTREEITEM>(static_cast<std::intptr_t>(-0x0FFFF)))
#define TVI_LAST (reinterpret_cast<HTREEITEM>(static_cast<std::intptr_t>(-0x0FFFE)))
#define TVI_SORT (reinterpret_cast<HTREEITEM>(static_cast<std::intptr_t>(-0x0FFFD)))

inline constexpr DWORD TVS_HASBUTTONS = 0x0001u;
inline constexpr DWORD TVS_HASLINES = 0x0002u;
inline constexpr DWORD TVS_LINESATROOT = 0x0004u;
inline constexpr DWORD TVS_EDITLABELS = 0x0008u;
inline constexpr DWORD TVS_DISABLEDRAGDROP = 0x0010u;
inline constexpr DWORD TVS_SHOWSELALWAYS = 0x0020u;
inline constexpr DWORD TVS_NOTOOLTIPS = 0x0080u;
inline constexpr DWORD TVS_CHECKBOXES = 0x0100u;
inline constexpr DWORD TVS_TRACKSELECT = 0x0200u;
// TVS_SINGLEEXPAND: selecting an item expands it and collapses the one selected before.
inline constexpr DWORD TVS_SINGLEEXPAND = 0x0400u;
inline constexpr DWORD TVS_FULLROWSELECT = 0x1000u;
inline constexpr DWORD TVS_NOSCROLL = 0x2000u;

enum : UINT {
  TV_FIRST = 0x1100,
  TVM_DELETEITEM = TV_FIRST + 1,   // lParam the item (TVI_ROOT: every item)
  TVM_EXPAND = TV_FIRST + 2,       // wParam TVE_; lParam the item
  TVM_GETITEMRECT = TV_FIRST + 4,  // wParam TRUE: the label only; lParam RECT* holding the item
  TVM_GETCOUNT = TV_FIRST + 5,
  TVM_GETINDENT = TV_FIRST + 6,
  TVM_SETINDENT = TV_FIRST + 7,
  TVM_GETIMAGELIST = TV_FIRST + 8,
  TVM_SETIMAGELIST = TV_FIRST + 9,  // wParam TVSIL_; returns the previous list
  TVM_GETNEXTITEM = TV_FIRST + 10,  // wParam TVGN_; lParam the item
  TVM_SELECTITEM = TV_FIRST + 11,   // wParam TVGN_CARET or TVGN_FIRSTVISIBLE; lParam the item
  TVM_GETVISIBLECOUNT = TV_FIRST + 16,
  TVM_HITTEST = TV_FIRST + 17,
  TVM_SORTCHILDREN = TV_FIRST + 19,
  TVM_ENSUREVISIBLE = TV_FIRST + 20,
  TVM_SETITEMHEIGHT = TV_FIRST + 27,
  TVM_GETITEMHEIGHT = TV_FIRST + 28,
  TVM_GETITEMSTATE = TV_FIRST + 39,  // wParam the item; lParam the mask
  TVM_INSERTITEMW = TV_FIRST + 50,
  TVM_GETITEMW = TV_FIRST + 62,
  TVM_SETITEMW = TV_FIRST + 63,
  TVM_INSERTITEM = TVM_INSERTITEMW,
  TVM_GETITEM = TVM_GETITEMW,
  TVM_SETITEM = TVM_SETITEMW,
};

enum : int {
  TVSIL_NORMAL = 0,
  TVSIL_STATE = 2,
};

enum : UINT {
  TVGN_ROOT = 0x0000,
  TVGN_NEXT = 0x0001,
  TVGN_PREVIOUS = 0x0002,
  TVGN_PARENT = 0x0003,
  TVGN_CHILD = 0x0004,
  TVGN_FIRSTVISIBLE = 0x0005,
  TVGN_NEXTVISIBLE = 0x0006,
  TVGN_PREVIOUSVISIBLE = 0x0007,
  TVGN_DROPHILITE = 0x0008,
  TVGN_CARET = 0x0009,
  TVGN_LASTVISIBLE = 0x000A,
};

enum : UINT {
  TVE_COLLAPSE = 0x0001,
  TVE_EXPAND = 0x0002,
  TVE_TOGGLE = 0x0003,
  TVE_COLLAPSERESET = 0x8000,
};

enum : UINT {
  TVIF_TEXT = 0x0001,
  TVIF_IMAGE = 0x0002,
  TVIF_PARAM = 0x0004,
  TVIF_STATE = 0x0008,
  TVIF_HANDLE = 0x0010,
  TVIF_SELECTEDIMAGE = 0x0020,
  TVIF_CHILDREN = 0x0040,
  TVIF_DI_SETITEM = 0x1000,
};

enum : UINT {
  TVIS_FOCUSED = 0x0001,
  TVIS_SELECTED = 0x0002,
  TVIS_CUT = 0x0004,
  TVIS_DROPHILITED = 0x0008,
  TVIS_BOLD = 0x0010,
  TVIS_EXPANDED = 0x0020,
  TVIS_EXPANDEDONCE = 0x0040,
  TVIS_OVERLAYMASK = 0x0F00,
  TVIS_STATEIMAGEMASK = 0xF000,
  TVIS_USERMASK = 0xF000,
};

enum : int { I_CHILDRENCALLBACK = -1 };

struct TVITEMW {
  UINT mask;
  HTREEITEM hItem;
  UINT state;
  UINT stateMask;
  LPWSTR pszText;
  int cchTextMax;
  int iImage;
  int iSelectedImage;
  int cChildren;
  LPARAM lParam;
};
using TVITEM = TVITEMW;
using LPTVITEMW = TVITEMW*;
using LPTVITEM = TVITEMW*;
using TV_ITEM = TVITEMW;

struct TVINSERTSTRUCTW {
  HTREEITEM hParent;
  HTREEITEM hInsertAfter;
  TVITEMW item;
};
using TVINSERTSTRUCT = TVINSERTSTRUCTW;
using LPTVINSERTSTRUCTW = TVINSERTSTRUCTW*;
using LPTVINSERTSTRUCT = TVINSERTSTRUCTW*;
using TV_INSERTSTRUCT = TVINSERTSTRUCTW;

enum : UINT {
  TVHT_NOWHERE = 0x0001,
  TVHT_ONITEMICON = 0x0002,
  TVHT_ONITEMLABEL = 0x0004,
  TVHT_ONITEMINDENT = 0x0008,
  TVHT_ONITEMBUTTON = 0x0010,
  TVHT_ONITEMRIGHT = 0x0020,
  TVHT_ONITEMSTATEICON = 0x0040,
  TVHT_ONITEM = TVHT_ONITEMICON | TVHT_ONITEMLABEL | TVHT_ONITEMSTATEICON,
  TVHT_ABOVE = 0x0100,
  TVHT_BELOW = 0x0200,
  TVHT_TORIGHT = 0x0400,
  TVHT_TOLEFT = 0x0800,
};

struct TVHITTESTINFO {
  POINT pt;
  UINT flags;
  HTREEITEM hItem;
};
using LPTVHITTESTINFO = TVHITTESTINFO*;

// NMTREEVIEWW's action.
enum : UINT {
  TVC_UNKNOWN = 0x0000,
  TVC_BYMOUSE = 0x0001,
  TVC_BYKEYBOARD = 0x0002,
};

enum : UINT {
  TVN_FIRST = 0u - 400u,
  TVN_KEYDOWN = TVN_FIRST - 12u,
  TVN_SELCHANGINGW = TVN_FIRST - 50u,
  TVN_SELCHANGEDW = TVN_FIRST - 51u,
  TVN_ITEMEXPANDINGW = TVN_FIRST - 54u,
  TVN_ITEMEXPANDEDW = TVN_FIRST - 55u,
  TVN_DELETEITEMW = TVN_FIRST - 58u,
  TVN_SELCHANGING = TVN_SELCHANGINGW,
  TVN_SELCHANGED = TVN_SELCHANGEDW,
  TVN_ITEMEXPANDING = TVN_ITEMEXPANDINGW,
  TVN_ITEMEXPANDED = TVN_ITEMEXPANDEDW,
  TVN_DELETEITEM = TVN_DELETEITEMW,
};

struct NMTREEVIEWW {
  NMHDR hdr;
  UINT action;  // TVC_ for selection changes, TVE_ for expansion
  TVITEMW itemOld;
  TVITEMW itemNew;
  POINT ptDrag;
};
using NMTREEVIEW = NMTREEVIEWW;
using LPNMTREEVIEWW = NMTREEVIEWW*;
using LPNMTREEVIEW = NMTREEVIEWW*;
using NM_TREEVIEW = NMTREEVIEWW;
