// The list view control ("SysListView32"), shown as a report: a row per item, a column per
// sub-item, under an optional header. The record below holds everything; the procedure
// (ListView.cpp) dispatches to the item messages (ListViewItems.cpp), the geometry and painting
// (ListViewView.cpp) and the stylus, keys and label editing (ListViewInput.cpp).
//
// Implemented: LVM_INSERTITEM/SETITEM/GETITEM/SETITEMTEXT/GETITEMTEXT/DELETEITEM/
// DELETEALLITEMS/GETITEMCOUNT, item data words, LVM_SETITEMSTATE/GETITEMSTATE (selection, focus,
// state images), LVM_GETNEXTITEM, LVM_FINDITEM (data word, text), LVM_SETSELECTIONMARK/
// GETSELECTIONMARK, LVM_GETSELECTEDCOUNT, LVM_INSERTCOLUMN/SETCOLUMN/GETCOLUMN/DELETECOLUMN/
// SETCOLUMNWIDTH/GETCOLUMNWIDTH, LVM_HITTEST, LVM_SUBITEMHITTEST, LVM_GETITEMRECT,
// LVM_SETIMAGELIST (small, state; normal kept but not drawn), LVM_SET/GETEXTENDEDLISTVIEWSTYLE
// (LVS_EX_FULLROWSELECT, LVS_EX_GRIDLINES), LVM_ENSUREVISIBLE, LVM_SCROLL, LVM_GETTOPINDEX,
// LVM_GETCOUNTPERPAGE, colours, WM_SETFONT/WM_GETFONT, CCM_SETVERSION; LVN_ITEMCHANGING/
// ITEMCHANGED, LVN_INSERTITEM, LVN_DELETEITEM, LVN_DELETEALLITEMS, LVN_KEYDOWN, NM_CLICK,
// NM_DBLCLK, NM_RETURN, NM_SETFOCUS, NM_KILLFOCUS; the stylus (select and focus, the scroll bar)
// and keys (up, down, home, end, page up and down); label editing in an "Edit" child with
// LVN_BEGINLABELEDIT / LVN_ENDLABELEDIT and LVM_EDITLABEL / LVM_GETEDITCONTROL.
// Not yet: icon and list views (laid out as a report), sorting, text and image callbacks,
// LVS_EX_CHECKBOXES, a second slow tap starting label editing, the header's column clicks,
// horizontal scrolling, multiple selection with the stylus.
#pragma once

#include <string>
#include <vector>

#include "controls/ControlState.h"
#include "controls/ListScrollBar.h"
#include "ppc/commctrl.h"
#include "ppc/user.h"
#include "user/Window.h"

namespace ppc::controls {

inline constexpr char16_t kListViewClass[] = u"SysListView32";

struct ListViewItem {
  std::u16string text;
  std::vector<std::u16string> cells;  // sub-item 1 onwards
  UINT state = 0;                     // LVIS_ bits with the state image in the top four bits
  int image = 0;
  LPARAM data = 0;
  int indent = 0;
};

struct ListViewColumn {
  std::u16string text;
  int width = 60;
  int format = LVCFMT_LEFT;
  int sub_item = 0;
};

struct ListViewRecord : user::ControlRecord {
  std::vector<ListViewItem> items;
  std::vector<ListViewColumn> columns;
  HIMAGELIST normal_images = nullptr;
  HIMAGELIST small_images = nullptr;
  HIMAGELIST state_images = nullptr;
  DWORD extended_style = 0;
  HFONT font = nullptr;
  // Sizes kept from the font and the image lists, so that the geometry needs no GDI call.
  int line_height = 13;
  SIZE small_size{0, 0};
  SIZE state_size{0, 0};
  COLORREF background = CLR_DEFAULT;
  COLORREF text_colour = CLR_DEFAULT;
  COLORREF text_background = CLR_DEFAULT;
  int version = 0;
  int top = 0;  // the first row shown
  int selection_mark = -1;
  bool has_focus = false;
  bool redraw = true;
  ListScrollBar scroll;
  // The stylus: the item it went down on (-1: none) and whether the press was a double tap.
  int pressed_item = -1;
  bool pressed_in_bar = false;
  // Label editing: the "Edit" child and the item it edits.
  HWND editor = nullptr;
  int edited_item = -1;
  WNDPROC editor_procedure = nullptr;
};

LRESULT list_view_procedure(HWND list, UINT message, WPARAM wparam, LPARAM lparam);
void describe_list_view(const user::Window& list, ControlState& state);

namespace list_view {

// Items (ListViewItems.cpp). Each answers its LVM_ message.
LRESULT insert_item(HWND list, ListViewRecord& r, const LVITEMW* item);
LRESULT set_item(HWND list, ListViewRecord& r, const LVITEMW* item);
LRESULT get_item(const ListViewRecord& r, LVITEMW* item);
LRESULT set_item_text(HWND list, ListViewRecord& r, int index, const LVITEMW* item);
LRESULT get_item_text(const ListViewRecord& r, int index, LVITEMW* item);
LRESULT delete_item(HWND list, ListViewRecord& r, int index);
LRESULT delete_all_items(HWND list, ListViewRecord& r);
// Changes the bits of `mask` to `state` (index -1: every item), with the notifications.
LRESULT set_item_state(HWND list, ListViewRecord& r, int index, UINT state, UINT mask);
LRESULT get_next_item(const ListViewRecord& r, int start, UINT flags);
LRESULT find_item(const ListViewRecord& r, int start, const LVFINDINFOW* find);
LRESULT insert_column(HWND list, ListViewRecord& r, int index, const LVCOLUMNW* column);
LRESULT set_column(HWND list, ListViewRecord& r, int index, const LVCOLUMNW* column);
LRESULT get_column(const ListViewRecord& r, int index, LVCOLUMNW* column);
LRESULT delete_column(HWND list, ListViewRecord& r, int index);
LRESULT set_column_width(HWND list, ListViewRecord& r, int index, int width);
// Selects and focuses one item (deselecting the others) and moves the selection mark to it.
void select_only(HWND list, ListViewRecord& r, int index);
int state_image_of(const ListViewItem& item);

// Geometry and painting (ListViewView.cpp), in client coordinates.
int row_height(const ListViewRecord& r);
int header_height(DWORD style, const ListViewRecord& r);
// Where the rows go in a client area of that size, laying `bar` out as well. Makes no call into
// the platform, so that a describer can use it.
RECT rows_area_for(const ListViewRecord& r, DWORD style, SIZE client, ListScrollBar& bar);
RECT rows_area(HWND list, ListViewRecord& r);  // lays the record's scroll bar out
int rows_per_page(HWND list, ListViewRecord& r);
// The row's rectangle (whether or not it is scrolled into view).
RECT row_rect(HWND list, ListViewRecord& r, int index);
LRESULT get_item_rect(HWND list, ListViewRecord& r, int index, RECT* rect);
LRESULT hit_test(HWND list, ListViewRecord& r, LVHITTESTINFO* info, bool sub_items);
void ensure_visible(HWND list, ListViewRecord& r, int index);
void scroll_to(HWND list, ListViewRecord& r, int top);
void invalidate(HWND list, const ListViewRecord& r);
void invalidate_item(HWND list, ListViewRecord& r, int index);
void paint(HWND list, ListViewRecord& r);

// Input and label editing (ListViewInput.cpp).
void stylus_down(HWND list, ListViewRecord& r, POINT at, bool double_tap);
void stylus_move(HWND list, ListViewRecord& r, POINT at);
void stylus_up(HWND list, ListViewRecord& r, POINT at);
void key_down(HWND list, ListViewRecord& r, UINT key);
HWND begin_label_edit(HWND list, ListViewRecord& r, int index);
// Ends an edit: `keep` sends the new text to the parent, otherwise the edit is cancelled.
void end_label_edit(HWND list, ListViewRecord& r, bool keep);

}  // namespace list_view

}  // namespace ppc::controls
