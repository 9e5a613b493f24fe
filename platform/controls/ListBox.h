// The list box control ("ListBox"): a column of strings with data words, one of them selected.
//
// Implemented: single selection, LBS_SORT, LBS_NOTIFY (LBN_SELCHANGE on a tap or a key that
// changes the selection, LBN_DBLCLK on a double tap), LB_ADDSTRING/INSERTSTRING/DELETESTRING/
// RESETCONTENT/GETCOUNT/GETTEXT/GETTEXTLEN/SETCURSEL/GETCURSEL/GETSEL/SELECTSTRING/
// SETITEMDATA/GETITEMDATA/FINDSTRING/FINDSTRINGEXACT/SETTOPINDEX/GETTOPINDEX/GETITEMRECT/
// ITEMFROMPOINT/GETITEMHEIGHT/SETITEMHEIGHT/GETCARETINDEX; the up, down, home, end and page
// keys; a scroll bar with WS_VSCROLL when the strings do not fit; WM_SETFONT/WM_GETFONT;
// colours from the parent's WM_CTLCOLORLISTBOX. A hidden list box keeps its strings like any
// other, so programs may use one as a store.
// Not yet: multiple and extended selection, owner drawing, tab stops, LB_DIR, typing to search.
#pragma once

#include "controls/ControlState.h"
#include "controls/ListScrollBar.h"
#include "controls/StringItems.h"
#include "ppc/user.h"
#include "user/Window.h"

namespace ppc::controls {

inline constexpr char16_t kListBoxClass[] = u"ListBox";

struct ListBoxRecord : user::ControlRecord {
  StringItems items;
  int selected = -1;
  int caret = 0;
  int top = 0;
  int item_height = 0;  // 0: from the font
  int line_height = 13;
  HFONT font = nullptr;
  bool has_focus = false;
  bool pressed = false;
  bool pressed_in_bar = false;
  ListScrollBar scroll;
};

LRESULT list_box_procedure(HWND list, UINT message, WPARAM wparam, LPARAM lparam);
void describe_list_box(const user::Window& list, ControlState& state);

// Draws rows of strings from `top` into `area`, the `selected` one highlighted.
void paint_string_rows(HDC dc, const StringItems& items, int top, int selected, const RECT& area,
                       int row_height);
// The row height for a font's line height.
inline int string_row_height(int line_height) { return line_height + 2; }

}  // namespace ppc::controls
