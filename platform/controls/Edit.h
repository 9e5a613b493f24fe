// The single-line edit control ("Edit"): see ppc/edit.h for what it does. The text is the
// window's own text; the caret, the selection's anchor, the limit, the first character shown,
// the password character, the font and a few flags are words in the window's extra bytes, so
// the driver side can read the control's state under the kernel lock.
//
// Implemented: typing (WM_CHAR), Backspace, Delete, Home, End, Left, Right (Up and Down move
// like Left and Right), Shift with those to select, the stylus to place the caret, drag a
// selection and double-tap a word; EM_GETSEL, EM_SETSEL, EM_REPLACESEL, EM_LIMITTEXT,
// EM_GETLIMITTEXT, EM_SETREADONLY, EM_GETMODIFY, EM_SETMODIFY, EM_LINELENGTH,
// EM_SETPASSWORDCHAR, EM_GETPASSWORDCHAR, EM_POSFROMCHAR, EM_CHARFROMPOS; WM_CUT, WM_COPY,
// WM_PASTE, WM_CLEAR through the clipboard (and Ctrl+X, Ctrl+C, Ctrl+V); ES_NUMBER,
// ES_READONLY, ES_PASSWORD, ES_UPPERCASE, ES_LOWERCASE, ES_AUTOHSCROLL, ES_NOHIDESEL;
// EN_SETFOCUS, EN_KILLFOCUS, EN_UPDATE, EN_CHANGE, EN_MAXTEXT; WM_SETFONT / WM_GETFONT;
// WM_CTLCOLOREDIT (WM_CTLCOLORSTATIC when read-only or disabled).
// Not yet: ES_MULTILINE, undo (WM_UNDO, EM_UNDO), ES_CENTER and ES_RIGHT alignment, a
// blinking caret (the caret is drawn steady, so screens are the same every time).
#pragma once

#include <string>

#include "ppc/user.h"

namespace ppc::controls {

enum EditSlot : int {
  kEditFontSlot = 0,
  kEditAnchorSlot = 4,  // where the selection started; the caret is its other end
  kEditCaretSlot = 8,
  kEditLimitSlot = 12,   // 0: the default limit
  kEditScrollSlot = 16,  // the first character shown
  kEditFlagsSlot = 20,
  kEditPasswordSlot = 24,
};
inline constexpr int kEditExtraBytes = 28;

enum EditFlag : LONG_PTR {
  kEditModified = 1,
  kEditFocused = 2,
  kEditDragging = 4,
};

LRESULT edit_procedure(HWND edit, UINT message, WPARAM wparam, LPARAM lparam);

// Drawing and measuring (EditPaint.cpp), with the control's font selected into `dc`.
struct EditView {
  std::u16string shown;  // the text as drawn (password characters in place of the text)
  int scroll = 0;
  int selection_start = 0;
  int selection_end = 0;
  int caret = 0;
  bool focused = false;
  bool show_selection = false;
};
void paint_edit(HWND edit, HDC dc, const EditView& view);
// The x of the caret before character `index`, in client coordinates.
int edit_x_of(HDC dc, const EditView& view, int index);
// The character boundary nearest to `x`.
int edit_index_at(HDC dc, const EditView& view, int x);
// The first character to show so that the caret is in view in a box `width` pixels wide.
int edit_scroll_for(HDC dc, const EditView& view, int width);

}  // namespace ppc::controls
