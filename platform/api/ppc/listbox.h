// The list box ("ListBox") and the combo box ("ComboBox") in its drop-down list form.
//
// ListBox: a column of strings, each with a data word; one item at most is selected. With
// LBS_SORT new strings go in alphabetical order (ignoring case); LBS_NOTIFY makes a tap send the
// parent WM_COMMAND LBN_SELCHANGE (and LBN_DBLCLK on a double tap); a selection made by a program
// (LB_SETCURSEL) sends nothing. The up and down keys move the selection. A list taller than the
// control scrolls (the stylus on its scroll bar, the keys, LB_SETTOPINDEX).
//
// ComboBox (CBS_DROPDOWNLIST): shows the selected string; a tap opens the list below it
// (CBN_DROPDOWN), a tap on an item selects it (CBN_SELCHANGE when the selection changed) and
// closes the list (CBN_CLOSEUP), a tap anywhere else closes it unchanged. The up and down keys
// change the selection with CBN_SELCHANGE. Messages and results mirror the list box's.
#pragma once

#include "ppc/types.h"

#define WC_LISTBOX u"ListBox"
#define WC_COMBOBOX u"ComboBox"

// List box styles.
inline constexpr DWORD LBS_NOTIFY = 0x0001u;
inline constexpr DWORD LBS_SORT = 0x0002u;
inline constexpr DWORD LBS_NOREDRAW = 0x0004u;
inline constexpr DWORD LBS_MULTIPLESEL = 0x0008u;
inline constexpr DWORD LBS_HASSTRINGS = 0x0040u;
inline constexpr DWORD LBS_USETABSTOPS = 0x0080u;
inline constexpr DWORD LBS_NOINTEGRALHEIGHT = 0x0100u;
inline constexpr DWORD LBS_WANTKEYBOARDINPUT = 0x0400u;
inline constexpr DWORD LBS_DISABLENOSCROLL = 0x1000u;
inline constexpr DWORD LBS_NOSEL = 0x4000u;

// List box messages.
enum : UINT {
  LB_ADDSTRING = 0x0180,
  LB_INSERTSTRING = 0x0181,
  LB_DELETESTRING = 0x0182,
  LB_RESETCONTENT = 0x0184,
  LB_SETSEL = 0x0185,
  LB_SETCURSEL = 0x0186,
  LB_GETSEL = 0x0187,
  LB_GETCURSEL = 0x0188,
  LB_GETTEXT = 0x0189,
  LB_GETTEXTLEN = 0x018A,
  LB_GETCOUNT = 0x018B,
  LB_SELECTSTRING = 0x018C,
  LB_GETTOPINDEX = 0x018E,
  LB_FINDSTRING = 0x018F,
  LB_GETSELCOUNT = 0x0190,
  LB_SETTOPINDEX = 0x0197,
  LB_GETITEMRECT = 0x0198,
  LB_GETITEMDATA = 0x0199,
  LB_SETITEMDATA = 0x019A,
  LB_SETCARETINDEX = 0x019E,
  LB_GETCARETINDEX = 0x019F,
  LB_SETITEMHEIGHT = 0x01A0,
  LB_GETITEMHEIGHT = 0x01A1,
  LB_FINDSTRINGEXACT = 0x01A2,
  LB_ITEMFROMPOINT = 0x01A9,
};

// List box results.
enum : int {
  LB_OKAY = 0,
  LB_ERR = -1,
  LB_ERRSPACE = -2,
};

// List box notifications (the high word of WM_COMMAND's wParam).
enum : WORD {
  LBN_SELCHANGE = 1,
  LBN_DBLCLK = 2,
  LBN_SELCANCEL = 3,
  LBN_SETFOCUS = 4,
  LBN_KILLFOCUS = 5,
};

// Combo box styles.
inline constexpr DWORD CBS_SIMPLE = 0x0001u;
inline constexpr DWORD CBS_DROPDOWN = 0x0002u;
inline constexpr DWORD CBS_DROPDOWNLIST = 0x0003u;
inline constexpr DWORD CBS_AUTOHSCROLL = 0x0040u;
inline constexpr DWORD CBS_SORT = 0x0100u;
inline constexpr DWORD CBS_HASSTRINGS = 0x0200u;
inline constexpr DWORD CBS_NOINTEGRALHEIGHT = 0x0400u;
inline constexpr DWORD CBS_DISABLENOSCROLL = 0x0800u;

// Combo box messages.
enum : UINT {
  CB_GETEDITSEL = 0x0140,
  CB_LIMITTEXT = 0x0141,
  CB_SETEDITSEL = 0x0142,
  CB_ADDSTRING = 0x0143,
  CB_DELETESTRING = 0x0144,
  CB_GETCOUNT = 0x0146,
  CB_GETCURSEL = 0x0147,
  CB_GETLBTEXT = 0x0148,
  CB_GETLBTEXTLEN = 0x0149,
  CB_INSERTSTRING = 0x014A,
  CB_RESETCONTENT = 0x014B,
  CB_FINDSTRING = 0x014C,
  CB_SELECTSTRING = 0x014D,
  CB_SETCURSEL = 0x014E,
  CB_SHOWDROPDOWN = 0x014F,
  CB_GETITEMDATA = 0x0150,
  CB_SETITEMDATA = 0x0151,
  CB_GETDROPPEDCONTROLRECT = 0x0152,
  CB_SETITEMHEIGHT = 0x0153,
  CB_GETITEMHEIGHT = 0x0154,
  CB_GETDROPPEDSTATE = 0x0157,
  CB_FINDSTRINGEXACT = 0x0158,
  CB_GETTOPINDEX = 0x015B,
  CB_SETTOPINDEX = 0x015C,
};

// Combo box results.
enum : int {
  CB_OKAY = 0,
  CB_ERR = -1,
  CB_ERRSPACE = -2,
};

// Combo box notifications.
enum : WORD {
  CBN_SELCHANGE = 1,
  CBN_DBLCLK = 2,
  CBN_SETFOCUS = 3,
  CBN_KILLFOCUS = 4,
  CBN_DROPDOWN = 7,
  CBN_CLOSEUP = 8,
  CBN_SELENDOK = 9,
  CBN_SELENDCANCEL = 10,
};
