/*
 * Runs a single-selection list of strings, with its state in a ListBoxRecord attached to the
 * window at WM_CREATE. The window procedure looks the record up and hands each later message to
 * on_message, where taps and keys go through user_select, which tells the parent, while the LB_
 * messages change the record without LBN_SELCHANGE. Row positions come from rows_area, which also
 * lays the scroll bar out again from the current items and top row. The bar's press and drag work
 * on the layout left by the last such call. describe_list_box reports the same state straight from
 * the window object.
 */
#include "controls/ListBox.h"

#include <algorithm>

#include "controls/CommonControl.h"
#include "controls/ControlRecords.h"
#include "ppc/listbox.h"

namespace ppc::controls {

namespace {

DWORD style_of(HWND list) { return static_cast<DWORD>(GetWindowLongW(list, GWL_STYLE)); }

// An explicit height wins, and 0 falls back to the font: a line height of 13 gives rows of 15. The
// result is a divisor elsewhere, so it must stay above 0.
int height_of(const ListBoxRecord& r) {
  return r.item_height > 0 ? r.item_height : string_row_height(r.line_height);
}

// Lays the scroll bar out for a client area of that size; returns where the rows go.
RECT rows_area_for(const ListBoxRecord& r, DWORD style, SIZE client, ListScrollBar& bar) {
  const RECT area{0, 0, client.cx, client.cy};
  // Only whole rows count, so a client height of 100 with rows of 15 gives 6. A box shorter than
  // one row still counts as 1.
  const int per_page = std::max(1, static_cast<int>(client.cy) / height_of(r));
  // Without WS_VSCROLL the bar is told there are 0 rows, which hides it and leaves the full width
  // to the strings.
  bar.layout(area, (style & WS_VSCROLL) ? r.items.count() : 0, per_page, r.top);
  return bar.rows_area();
}

// Call this before relying on r.scroll: it brings the bar in step with the window size, the item
// count and r.top.
RECT rows_area(HWND list, ListBoxRecord& r) {
  RECT client{};
  GetClientRect(list, &client);
  return rows_area_for(r, style_of(list), SIZE{client.right, client.bottom}, r.scroll);
}

int per_page(HWND list, ListBoxRecord& r) {
  const RECT area = rows_area(list, r);
  return std::max(1, static_cast<int>(area.bottom - area.top) / height_of(r));
}

void set_top(HWND list, ListBoxRecord& r, int top) {
  // The last allowed top fills the final page: 10 items at 6 a page stop at 4, so a request for 8
  // becomes 4. Callers also pass r.top itself to bring it back in range after a resize or a
  // deletion.
  const int last = std::max(0, r.items.count() - per_page(list, r));
  top = std::clamp(top, 0, last);
  if (top == r.top) return;
  r.top = top;
  InvalidateRect(list, nullptr, TRUE);
}

// Scrolls as little as possible. With 6 rows a page and top 0, index 7 gives top 2, so rows 2 to 7
// show; a row already in view moves nothing.
void ensure_visible(HWND list, ListBoxRecord& r, int index) {
  if (!r.items.valid(index)) return;
  const int page = per_page(list, r);
  if (index < r.top) {
    set_top(list, r, index);
  } else if (index >= r.top + page) {
    set_top(list, r, index - page + 1);
  }
}

// Returns whether the selection changed.
bool select(HWND list, ListBoxRecord& r, int index) {
  // An index out of range clears the selection but leaves the caret where it was.
  if (!r.items.valid(index)) index = -1;
  // Set before the early return, so choosing the selected row again still brings the caret back to
  // it.
  if (index >= 0) r.caret = index;
  if (index == r.selected) return false;
  r.selected = index;
  InvalidateRect(list, nullptr, TRUE);
  return true;
}

void notify(HWND list, WORD code) {
  if (style_of(list) & LBS_NOTIFY) command_parent(list, code);
}

void user_select(HWND list, ListBoxRecord& r, int index) {
  // An empty list must leave here, because the clamp below would get an upper bound of -1, under
  // its lower one.
  if (r.items.count() == 0) return;
  index = std::clamp(index, 0, r.items.count() - 1);
  const bool changed = select(list, r, index);
  ensure_visible(list, r, index);
  // Sent last, so a parent that queries the list from its handler sees the new selection and
  // scroll position.
  if (changed) notify(list, LBN_SELCHANGE);
}

int item_at(HWND list, ListBoxRecord& r, POINT at) {
  const RECT area = rows_area(list, r);
  if (!PtInRect(&area, at)) return -1;
  // With top 3 and rows of 15, a point 32 pixels down is in row 3 + 2 = 5. Space below the last
  // string gives -1, as does the scroll bar, which the area leaves out.
  const int index = r.top + static_cast<int>(at.y - area.top) / height_of(r);
  return r.items.valid(index) ? index : -1;
}

void on_stylus_down(HWND list, ListBoxRecord& r, POINT at, bool double_tap) {
  if (GetFocus() != list) SetFocus(list);
  // The bar gets the press before the rows. The capture keeps moves coming when the stylus slides
  // off the control.
  if (auto first = r.scroll.press(at)) {
    r.pressed_in_bar = true;
    SetCapture(list);
    set_top(list, r, *first);
    return;
  }
  const int index = item_at(list, r, at);
  if (index < 0) return;
  user_select(list, r, index);
  // On a double tap that also changes the selection, LBN_SELCHANGE reaches the parent before
  // LBN_DBLCLK.
  if (double_tap) notify(list, LBN_DBLCLK);
}

void on_stylus_move(HWND list, ListBoxRecord& r, POINT at) {
  if (!r.pressed_in_bar) return;
  // After a press on an arrow or beside the thumb, drag returns nothing, so only a held thumb
  // scrolls here.
  if (auto first = r.scroll.drag(at)) set_top(list, r, *first);
}

void on_stylus_up(HWND list, ListBoxRecord& r) {
  r.pressed_in_bar = false;
  r.scroll.release();
  if (GetCapture() == list) ReleaseCapture();
}

void on_key_down(HWND list, ListBoxRecord& r, UINT key) {
  // With nothing selected the keys start from the caret, and the first Up or Down selects the
  // caret row itself instead of moving past it.
  const int from = r.selected >= 0 ? r.selected : r.caret;
  const int page = per_page(list, r);
  switch (key) {
    case VK_UP: user_select(list, r, r.selected < 0 ? from : from - 1); break;
    case VK_DOWN: user_select(list, r, r.selected < 0 ? from : from + 1); break;
    case VK_HOME: user_select(list, r, 0); break;
    case VK_END: user_select(list, r, r.items.count() - 1); break;
    // Paging moves one row less than a page: with 6 rows a page, row 7 goes to 2 or to 12.
    // user_select clamps what runs past either end.
    case VK_PRIOR: user_select(list, r, from - page + 1); break;
    case VK_NEXT: user_select(list, r, from + page - 1); break;
    default: break;
  }
}

void paint(HWND list, ListBoxRecord& r) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(list, &ps);
  if (!dc) return;
  RECT client{};
  GetClientRect(list, &client);
  // The parent is asked for its colours before the rows are drawn, since they use the text colour
  // found in the DC. A disabled list replaces that colour with grey further down.
  FillRect(dc, &client, parent_colour_brush(list, dc, WM_CTLCOLORLISTBOX, COLOR_WINDOW));
  const RECT area = rows_area(list, r);
  r.scroll.paint(dc);
  {
    // The inner scope ends the life of `selected` before EndPaint gives up the DC.
    SelectedFont selected(dc, r.font);
    if (!IsWindowEnabled(list)) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    paint_string_rows(dc, r.items, r.top, r.selected, area, height_of(r));
  }
  EndPaint(list, &ps);
}

// The index an insertion landed at moves the selection below it down by one.
void inserted_at(HWND list, ListBoxRecord& r, int index) {
  if (index < 0) return;
  // An insertion at the selected index also pushes the selection down: with 3 selected, inserting
  // at 3 makes it 4, the same string as before.
  if (r.selected >= index) ++r.selected;
  InvalidateRect(list, nullptr, TRUE);
}

LRESULT on_message(HWND list, ListBoxRecord& r, UINT message, WPARAM wparam, LPARAM lparam) {
  const POINT at{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)};
  switch (message) {
    case WM_PAINT: paint(list, r); return 0;
    // paint fills the whole client area itself, so erasing first would only add flicker.
    case WM_ERASEBKGND: return 1;
    // A taller window shows more rows, which can lower the last allowed top.
    case WM_SIZE: set_top(list, r, r.top); return 0;
    case WM_LBUTTONDOWN: on_stylus_down(list, r, at, false); return 0;
    case WM_LBUTTONDBLCLK: on_stylus_down(list, r, at, true); return 0;
    case WM_MOUSEMOVE: on_stylus_move(list, r, at); return 0;
    case WM_LBUTTONUP: on_stylus_up(list, r); return 0;
    case WM_KEYDOWN: on_key_down(list, r, static_cast<UINT>(wparam)); return 0;
    // Asks a dialog to leave the arrow keys to the list instead of using them to move the focus.
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      r.has_focus = message == WM_SETFOCUS;
      InvalidateRect(list, nullptr, TRUE);
      notify(list, message == WM_SETFOCUS ? LBN_SETFOCUS : LBN_KILLFOCUS);
      return 0;
    case WM_ENABLE: InvalidateRect(list, nullptr, TRUE); return 0;
    case WM_SETFONT:
      r.font = reinterpret_cast<HFONT>(wparam);
      // Kept with the font so that row heights can be worked out without a DC.
      r.line_height = font_line_height(r.font);
      if (lparam) InvalidateRect(list, nullptr, TRUE);
      return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(r.font);

    case LB_ADDSTRING: {
      const int index = r.items.add(text_from(reinterpret_cast<LPCWSTR>(lparam)),
                                    (style_of(list) & LBS_SORT) != 0);
      // With LBS_SORT the string may land anywhere, so the selection is adjusted by the index that
      // add returns, not by the end of the list.
      inserted_at(list, r, index);
      return index;
    }
    case LB_INSERTSTRING: {
      const int index =
          r.items.insert(static_cast<int>(wparam), text_from(reinterpret_cast<LPCWSTR>(lparam)));
      if (index < 0) return LB_ERR;
      inserted_at(list, r, index);
      return index;
    }
    case LB_DELETESTRING: {
      const int index = static_cast<int>(wparam);
      if (!r.items.remove(index)) return LB_ERR;
      // Deleting the selected string leaves nothing selected, while deleting one above it shifts
      // the index: 5 becomes 4. The caret is held within the remaining strings, or at 0 when none
      // are left.
      if (r.selected == index) {
        r.selected = -1;
      } else if (r.selected > index) {
        --r.selected;
      }
      if (r.caret >= r.items.count()) r.caret = std::max(0, r.items.count() - 1);
      set_top(list, r, r.top);
      // Needed besides set_top, which repaints only when the top row changes.
      InvalidateRect(list, nullptr, TRUE);
      return r.items.count();
    }
    case LB_RESETCONTENT:
      r.items.clear();
      r.selected = -1;
      r.caret = 0;
      r.top = 0;
      InvalidateRect(list, nullptr, TRUE);
      return 0;
    case LB_GETCOUNT: return r.items.count();
    case LB_GETTEXT: {
      const int index = static_cast<int>(wparam);
      if (!r.items.valid(index) || !lparam) return LB_ERR;
      const std::u16string& text = r.items.at(index).text;
      // The caller sized the buffer with LB_GETTEXTLEN, as the platform asks.
      return copy_text(text, reinterpret_cast<LPWSTR>(lparam), static_cast<int>(text.size()) + 1);
    }
    case LB_GETTEXTLEN: {
      const int index = static_cast<int>(wparam);
      return r.items.valid(index) ? static_cast<LRESULT>(r.items.at(index).text.size())
                                  : LRESULT{LB_ERR};
    }
    case LB_SETCURSEL: {
      const int index = static_cast<int>(wparam);
      select(list, r, index);
      if (r.items.valid(index)) ensure_visible(list, r, index);
      // Passing -1 clears the selection and still returns LB_ERR, as programs expect of this
      // message.
      return r.items.valid(index) ? index : LRESULT{LB_ERR};
    }
    // No selection is stored as -1, which is also the value of LB_ERR, so it needs no translation.
    case LB_GETCURSEL: return r.selected;
    case LB_GETSEL: {
      const int index = static_cast<int>(wparam);
      if (!r.items.valid(index)) return LB_ERR;
      return index == r.selected ? 1 : 0;
    }
    case LB_GETSELCOUNT: return LB_ERR;
    case LB_SELECTSTRING: {
      const int index = r.items.find(static_cast<int>(wparam),
                                     text_from(reinterpret_cast<LPCWSTR>(lparam)), false);
      if (index < 0) return LB_ERR;
      select(list, r, index);
      ensure_visible(list, r, index);
      return index;
    }
    case LB_FINDSTRING:
    case LB_FINDSTRINGEXACT: {
      const int index =
          r.items.find(static_cast<int>(wparam), text_from(reinterpret_cast<LPCWSTR>(lparam)),
                       message == LB_FINDSTRINGEXACT);
      return index < 0 ? LRESULT{LB_ERR} : index;
    }
    case LB_GETITEMDATA: {
      const int index = static_cast<int>(wparam);
      // An item whose data word is -1 looks the same to the caller as a bad index.
      return r.items.valid(index) ? r.items.at(index).data : LRESULT{LB_ERR};
    }
    case LB_SETITEMDATA: {
      const int index = static_cast<int>(wparam);
      if (!r.items.valid(index)) return LB_ERR;
      r.items.at(index).data = lparam;
      return LB_OKAY;
    }
    case LB_GETTOPINDEX: return r.top;
    case LB_SETTOPINDEX:
      if (!r.items.valid(static_cast<int>(wparam))) return LB_ERR;
      // set_top may settle on a smaller index near the end of the list, and the message still
      // reports success.
      set_top(list, r, static_cast<int>(wparam));
      return LB_OKAY;
    case LB_GETITEMHEIGHT: return height_of(r);
    case LB_SETITEMHEIGHT:
      // At least 1, since 0 in this field means the font decides. The height applies to every row,
      // and the item index in wparam is not used.
      r.item_height = std::max(1, static_cast<int>(LOWORD(lparam)));
      InvalidateRect(list, nullptr, TRUE);
      return LB_OKAY;
    case LB_GETITEMRECT: {
      const int index = static_cast<int>(wparam);
      auto* out = reinterpret_cast<RECT*>(lparam);
      if (!out || !r.items.valid(index)) return LB_ERR;
      const RECT area = rows_area(list, r);
      // Rows scrolled out of view get a rectangle outside the client area: with top 3 and rows of
      // 15, index 1 starts at -30.
      const int top = area.top + (index - r.top) * height_of(r);
      *out = RECT{area.left, top, area.right, top + height_of(r)};
      return LB_OKAY;
    }
    case LB_ITEMFROMPOINT: {
      const int index = item_at(list, r, at);
      // The high word says the point is outside every item.
      if (index < 0) return MAKELRESULT(std::max(0, r.items.count() - 1), 1);
      return MAKELRESULT(index, 0);
    }
    case LB_GETCARETINDEX: return r.caret;
    case LB_SETCARETINDEX:
      if (!r.items.valid(static_cast<int>(wparam))) return LB_ERR;
      r.caret = static_cast<int>(wparam);
      return LB_OKAY;
    default: return DefWindowProcW(list, message, wparam, lparam);
  }
}

}  // namespace

void paint_string_rows(HDC dc, const StringItems& items, int top, int selected, const RECT& area,
                       int row_height) {
  const int old_mode = SetBkMode(dc, TRANSPARENT);
  // The caller's text colour serves for the rows that are not selected, and both it and the
  // background mode are put back at the end.
  const COLORREF text = GetTextColor(dc);
  for (int i = std::max(0, top); i < items.count(); ++i) {
    const int y = area.top + (i - top) * row_height;
    // Stops at the first row wholly below the area, so a row that is partly visible is still
    // drawn.
    if (y >= area.bottom) break;
    RECT row{area.left, y, area.right, y + row_height};
    if (i == selected) {
      FillRect(dc, &row, GetSysColorBrush(COLOR_HIGHLIGHT));
      SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
    } else {
      SetTextColor(dc, text);
    }
    RECT box{row.left + 2, row.top, row.right - 2, row.bottom};
    const std::u16string& label = items.at(i).text;
    // DT_NOPREFIX keeps an ampersand in a string as a plain character instead of an underline
    // mark.
    DrawTextW(dc, label.c_str(), static_cast<int>(label.size()), &box,
              DT_LEFT | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
  }
  SetTextColor(dc, text);
  SetBkMode(dc, old_mode);
}

LRESULT list_box_procedure(HWND list, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_CREATE) {
    auto made = std::make_shared<ListBoxRecord>();
    made->font = default_control_font();
    made->line_height = font_line_height(made->font);
    // Returning -1 from WM_CREATE makes the window's creation fail, so no list box goes on without
    // its record.
    return attach_record(list, made) ? 0 : -1;
  }
  auto record = record_of<ListBoxRecord>(list);
  // Covers messages that arrive while no record is attached, such as WM_NCCREATE, which comes
  // before WM_CREATE.
  if (!record) return DefWindowProcW(list, message, wparam, lparam);
  return on_message(list, *record, message, wparam, lparam);
}

void describe_list_box(const user::Window& list, ControlState& state) {
  const ListBoxRecord* r = record_in<ListBoxRecord>(list);
  if (!r) return;
  state.selected = r->selected;
  // The record is read-only here, so the layout goes into a local bar and the control's own, with
  // any drag in progress, stays untouched.
  ListScrollBar bar;
  const gdi::Size client = list.client_size();
  const RECT area = rows_area_for(*r, list.style, SIZE{client.width, client.height}, bar);
  const int height = height_of(*r);
  const bool shown = shown_on_screen(list);
  for (int i = 0; i < r->items.count(); ++i) {
    ListItemState out;
    out.text = r->items.at(i).text;
    out.selected = i == r->selected;
    out.focused = i == r->caret;
    const int top = area.top + (i - r->top) * height;
    // Only rows in full view get a rectangle. In a height of 100 with rows of 15, the seventh row
    // spans 90 to 105 and gets none, though paint draws its upper part.
    if (shown && i >= r->top && top + height <= area.bottom) {
      out.left = area.left;
      out.top = top;
      out.right = area.right;
      out.bottom = top + height;
    }
    state.items.push_back(std::move(out));
  }
}

}  // namespace ppc::controls
