// The single-line edit control ("Edit"): text the user types, with a caret and a selection.
//
// The stylus puts the caret where it goes down and, dragged, selects; Shift with the arrow,
// Home and End keys selects from the keyboard; Backspace and Delete remove the selection or the
// character before or after the caret. Characters come as WM_CHAR (the input panel's typing);
// Ctrl+X, Ctrl+C and Ctrl+V (characters 24, 3 and 22) cut, copy and paste through the
// clipboard, as do WM_CUT, WM_COPY, WM_PASTE and WM_CLEAR. ES_NUMBER takes digits only,
// ES_READONLY takes nothing (the text can still be selected and copied), EM_LIMITTEXT bounds the
// length (a paste that does not fit is cut to the room left). Without ES_AUTOHSCROLL a
// character that would not fit in the box is refused; with it the text scrolls so that the
// caret stays in view. The parent hears WM_COMMAND with EN_SETFOCUS, EN_KILLFOCUS, EN_UPDATE,
// EN_CHANGE (after every change of the text, SetWindowText included) and EN_MAXTEXT (a change
// refused by the limit). The box takes its colours from WM_CTLCOLOREDIT (WM_CTLCOLORSTATIC when
// read-only or disabled).
#pragma once

#include "ppc/types.h"

#define WC_EDIT u"Edit"

enum : DWORD {
  ES_LEFT = 0x0000,
  ES_CENTER = 0x0001,
  ES_RIGHT = 0x0002,
  ES_MULTILINE = 0x0004,
  ES_UPPERCASE = 0x0008,
  ES_LOWERCASE = 0x0010,
  ES_PASSWORD = 0x0020,
  ES_AUTOVSCROLL = 0x0040,
  ES_AUTOHSCROLL = 0x0080,
  ES_NOHIDESEL = 0x0100,
  ES_READONLY = 0x0800,
  ES_NUMBER = 0x2000,
};

enum : UINT {
  EM_GETSEL = 0x00B0,
  EM_SETSEL = 0x00B1,
  EM_GETMODIFY = 0x00B8,
  EM_SETMODIFY = 0x00B9,
  EM_LINELENGTH = 0x00C1,
  EM_REPLACESEL = 0x00C2,
  EM_LIMITTEXT = 0x00C5,
  EM_SETLIMITTEXT = EM_LIMITTEXT,
  EM_SETPASSWORDCHAR = 0x00CC,
  EM_GETPASSWORDCHAR = 0x00D2,
  EM_SETREADONLY = 0x00CF,
  EM_GETLIMITTEXT = 0x00D5,
  EM_POSFROMCHAR = 0x00D6,
  EM_CHARFROMPOS = 0x00D7,
};

// Notification codes (the high word of WM_COMMAND's wParam).
enum : WORD {
  EN_SETFOCUS = 0x0100,
  EN_KILLFOCUS = 0x0200,
  EN_CHANGE = 0x0300,
  EN_UPDATE = 0x0400,
  EN_MAXTEXT = 0x0501,
};

// The longest text an edit control holds when no limit was set.
constexpr int PPC_EDIT_DEFAULT_LIMIT = 30000;
