// The combo box control ("ComboBox") in its drop-down list form, and the list it drops
// ("ComboLBox", a pop-up window below the box that holds the stylus while it is open).
//
// Implemented: CBS_DROPDOWNLIST (CBS_DROPDOWN and CBS_SIMPLE behave the same: no edit field),
// CBS_SORT, CB_ADDSTRING/INSERTSTRING/DELETESTRING/RESETCONTENT/GETCOUNT/SETCURSEL/GETCURSEL/
// GETLBTEXT/GETLBTEXTLEN/SETITEMDATA/GETITEMDATA/FINDSTRING/FINDSTRINGEXACT/SELECTSTRING/
// SHOWDROPDOWN/GETDROPPEDSTATE/GETDROPPEDCONTROLRECT/GETITEMHEIGHT/SETITEMHEIGHT/GETTOPINDEX/
// SETTOPINDEX; WM_GETTEXT giving the shown string; the height given at creation sets the
// dropped list's height, the box itself keeping one line; a tap on the box drops the list
// (CBN_DROPDOWN), a tap on an item chooses it (CBN_SELENDOK, CBN_CLOSEUP, then CBN_SELCHANGE when
// the selection changed), a tap elsewhere closes it (CBN_SELENDCANCEL, CBN_CLOSEUP); up and down
// change the selection (CBN_SELCHANGE), or move in the open list, where Enter chooses and
// Escape closes; a scroll bar in the dropped list when the strings do not fit; WM_SETFONT.
// Not yet: the edit field of CBS_DROPDOWN and CBS_SIMPLE, owner drawing, extended UI, typing to
// search.
#pragma once

#include "controls/ControlState.h"
#include "controls/ListScrollBar.h"
#include "controls/StringItems.h"
#include "ppc/user.h"
#include "user/Window.h"

namespace ppc::controls {

inline constexpr char16_t kComboBoxClass[] = u"ComboBox";
inline constexpr char16_t kComboDropClass[] = u"ComboLBox";

struct ComboBoxRecord : user::ControlRecord {
  StringItems items;
  int selected = -1;
  HFONT font = nullptr;
  int line_height = 13;
  int item_height = 0;  // 0: from the font
  int list_height = 0;  // the dropped list's height asked for at creation
  bool has_focus = false;
  // The open list.
  HWND drop = nullptr;
  RECT drop_rect{};        // where it is, in the box's client coordinates
  RECT drop_inner{};       // its client area
  int drop_top = 0;        // the first row it shows
  int highlighted = -1;    // the row under the stylus or the keys
  bool ignore_up = false;  // the stylus-up of the press that opened the list
  bool tracking = false;   // the stylus went down inside the open list
  bool in_bar = false;
  ListScrollBar drop_scroll;
};

// The record of the drop-down window: the box it belongs to.
struct ComboDropRecord : user::ControlRecord {
  HWND combo = nullptr;
};

LRESULT combo_box_procedure(HWND combo, UINT message, WPARAM wparam, LPARAM lparam);
LRESULT combo_drop_procedure(HWND drop, UINT message, WPARAM wparam, LPARAM lparam);
void describe_combo_box(const user::Window& combo, ControlState& state);

namespace combo_box {

int field_height(const ComboBoxRecord& r);
int row_height(const ComboBoxRecord& r);
void open(HWND combo, ComboBoxRecord& r);
// Closes the list; `choose` takes the highlighted row as the new selection.
void close(HWND combo, ComboBoxRecord& r, bool choose);
void scroll_drop_to(ComboBoxRecord& r, int top);
// The drop-down's own stylus handling, in its client coordinates.
void drop_stylus_down(HWND combo, ComboBoxRecord& r, POINT at);
void drop_stylus_move(HWND combo, ComboBoxRecord& r, POINT at);
void drop_stylus_up(HWND combo, ComboBoxRecord& r, POINT at);
void paint_drop(HWND drop, ComboBoxRecord& r);

}  // namespace combo_box

}  // namespace ppc::controls
