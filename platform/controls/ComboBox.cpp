/*
 * Answers the messages of the closed box and keeps its strings, selection and sizes in one
 * ComboBoxRecord, attached to the window at WM_CREATE and looked up again for later messages.
 * combo_box_procedure finds the record and hands it to on_message, which changes it and
 * invalidates the window so that paint shows the result. The open list works on the same record
 * through open, close and scroll_drop_to; a non-null r.drop means it is open, and then keys move
 * the highlighted row instead of the selection. A selection changed by keys is reported to the
 * parent, one set by a message is not.
 */
#include "controls/ComboBox.h"

#include <algorithm>

#include "controls/CommonControl.h"
#include "controls/ControlRecords.h"
#include "ppc/listbox.h"

namespace ppc::controls {

using namespace combo_box;

namespace {

DWORD style_of(HWND combo) { return static_cast<DWORD>(GetWindowLongW(combo, GWL_STYLE)); }

// Affects drawing alone, since a press anywhere on the box opens the list. In a client 100 wide
// the field takes 0 to 87 and the button 87 to 100.
constexpr int kButtonWidth = 13;

// Stores a new selection without telling the parent, which suits CB_SETCURSEL and CB_SELECTSTRING;
// user_select adds the notification. An index that is not valid clears the selection, and the
// result is true when something changed.
bool select(HWND combo, ComboBoxRecord& r, int index) {
  if (!r.items.valid(index)) index = -1;
  if (index == r.selected) return false;
  r.selected = index;
  InvalidateRect(combo, nullptr, FALSE);
  return true;
}

// A choice by keys on the closed box.
void user_select(HWND combo, ComboBoxRecord& r, int index) {
  // Without this, an empty box would give std::clamp an upper bound of -1 below its lower bound of
  // 0, which is undefined.
  if (r.items.count() == 0) return;
  // Up on the first item asks for -1 and is clamped back to 0; select then sees no change, so no
  // CBN_SELCHANGE goes out.
  index = std::clamp(index, 0, r.items.count() - 1);
  if (select(combo, r, index)) command_parent(combo, CBN_SELCHANGE);
}

void on_key_down(HWND combo, ComboBoxRecord& r, UINT key) {
  if (r.drop) {
    const int rows = r.items.count();
    // With no row highlighted this is -1, and both Up and Down then lead to row 0.
    int next = r.highlighted;
    switch (key) {
      case VK_UP: next = std::max(0, r.highlighted - 1); break;
      case VK_DOWN: next = std::min(rows - 1, r.highlighted + 1); break;
      case VK_HOME: next = 0; break;
      case VK_END: next = rows - 1; break;
      case VK_RETURN: close(combo, r, true); return;
      case VK_ESCAPE: close(combo, r, false); return;
      default: return;
    }
    if (next < 0 || next == r.highlighted) return;
    r.highlighted = next;
    // The height includes the two border pixels, which the division drops: five rows of 15 give 77
    // / 15 = 5.
    const int visible =
        std::max(1, static_cast<int>(r.drop_rect.bottom - r.drop_rect.top) / row_height(r));
    if (next < r.drop_top) scroll_drop_to(r, next);
    // Scrolls just far enough to make the row the last one shown. With 5 visible rows from row 0,
    // moving to row 5 scrolls to 5 - 5 + 1 = 1.
    if (next >= r.drop_top + visible) scroll_drop_to(r, next - visible + 1);
    // Needed even after scrolling calls, because scroll_drop_to repaints only when the first row
    // changes.
    InvalidateRect(r.drop, nullptr, FALSE);
    return;
  }
  switch (key) {
    case VK_UP:
    case VK_LEFT: user_select(combo, r, r.selected < 0 ? 0 : r.selected - 1); break;
    case VK_DOWN:
    case VK_RIGHT: user_select(combo, r, r.selected < 0 ? 0 : r.selected + 1); break;
    case VK_HOME: user_select(combo, r, 0); break;
    case VK_END: user_select(combo, r, r.items.count() - 1); break;
    default: break;
  }
}

void paint(HWND combo, ComboBoxRecord& r) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(combo, &ps);
  if (!dc) return;
  RECT client{};
  GetClientRect(combo, &client);
  const bool enabled = IsWindowEnabled(combo) != FALSE;
  FillRect(dc, &client, GetSysColorBrush(enabled ? COLOR_WINDOW : COLOR_BTNFACE));
  const RECT button{client.right - kButtonWidth, client.top, client.right, client.bottom};
  RECT field{client.left, client.top, button.left, client.bottom};
  {
    // The block ends the life of this object before EndPaint gives up dc.
    SelectedFont selected(dc, r.font);
    SetBkMode(dc, TRANSPARENT);
    RECT mark = field;
    InflateRect(&mark, -2, -2);
    // While the list is open the highlight belongs to its rows, so the field is drawn plain.
    if (r.has_focus && !r.drop) {
      FillRect(dc, &mark, GetSysColorBrush(COLOR_HIGHLIGHT));
      SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
    } else {
      SetTextColor(dc, GetSysColor(enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
    }
    if (r.items.valid(r.selected)) {
      const std::u16string& text = r.items.at(r.selected).text;
      RECT box{mark.left + 2, field.top, mark.right, field.bottom};
      // DT_NOPREFIX shows an ampersand in a string as it is.
      DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &box,
                DT_LEFT | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
    }
  }
  // The drop button: a black triangle pointing down.
  FillRect(dc, &button, GetSysColorBrush(r.drop ? COLOR_BTNSHADOW : COLOR_BTNFACE));
  HGDIOBJ old_pen = SelectObject(dc, GetStockObject(BLACK_PEN));
  const int cx = (button.left + button.right) / 2;
  const int cy = (button.top + button.bottom) / 2;
  // LineTo leaves out its end point, so the rows are 7, 5, 3 and 1 pixels wide, centred on cx.
  for (int row = 0; row < 4; ++row) {
    MoveToEx(dc, cx - 3 + row, cy - 1 + row, nullptr);
    LineTo(dc, cx + 4 - row, cy - 1 + row);
  }
  // The outline comes last, over the fills, and the hollow brush keeps Rectangle from wiping what
  // is already drawn. The black pen from the triangle is still selected.
  HGDIOBJ old_brush = SelectObject(dc, GetStockObject(NULL_BRUSH));
  Rectangle(dc, client.left, client.top, client.right, client.bottom);
  MoveToEx(dc, button.left, button.top, nullptr);
  LineTo(dc, button.left, button.bottom);
  SelectObject(dc, old_brush);
  SelectObject(dc, old_pen);
  EndPaint(combo, &ps);
}

void inserted_at(HWND combo, ComboBoxRecord& r, int index) {
  if (index < 0) return;
  // Keeps the same string selected: with item 2 selected, an insertion at 1 or 2 makes it 3. A
  // selection of -1 stays, as index is not negative here.
  if (r.selected >= index) ++r.selected;
  InvalidateRect(combo, nullptr, FALSE);
  if (r.drop) InvalidateRect(r.drop, nullptr, FALSE);
}

LRESULT on_message(HWND combo, ComboBoxRecord& r, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_PAINT: paint(combo, r); return 0;
    // paint fills the whole client area, so erasing first would add nothing but flicker.
    case WM_ERASEBKGND: return 1;
    case WM_WINDOWPOSCHANGING: {
      // The height a program gives is the box with its open list: the box keeps one line.
      auto* pos = reinterpret_cast<WINDOWPOS*>(lparam);
      // With a line height of 13 the box is 19 high: a request for 100 becomes 19 and leaves 81
      // for the list, while a request for 10 is raised to 19 and keeps the list height. A request
      // for exactly 19 changes nothing, so the control can size itself without losing list_height.
      if (pos && !(pos->flags & SWP_NOSIZE) && pos->cy != field_height(r)) {
        if (pos->cy > field_height(r)) r.list_height = pos->cy - field_height(r);
        pos->cy = field_height(r);
      }
      return 0;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      // Taking the focus first lets the window that loses it finish its work, such as another
      // combo box closing its list, before this one opens.
      if (GetFocus() != combo) SetFocus(combo);
      if (r.drop) {
        close(combo, r, false);
      } else {
        open(combo, r);
      }
      return 0;
    case WM_KEYDOWN: on_key_down(combo, r, static_cast<UINT>(wparam)); return 0;
    // While the list is open a dialog must leave Enter and Escape to on_key_down; when closed,
    // they stay with the dialog.
    case WM_GETDLGCODE: return r.drop ? DLGC_WANTARROWS | DLGC_WANTALLKEYS : DLGC_WANTARROWS;
    case WM_SETFOCUS:
      r.has_focus = true;
      InvalidateRect(combo, nullptr, FALSE);
      command_parent(combo, CBN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      r.has_focus = false;
      if (r.drop) close(combo, r, false);
      InvalidateRect(combo, nullptr, FALSE);
      command_parent(combo, CBN_KILLFOCUS);
      return 0;
    case WM_ENABLE:
      // The list is a window of its own and would otherwise stay open over a disabled box.
      if (!wparam && r.drop) close(combo, r, false);
      InvalidateRect(combo, nullptr, FALSE);
      return 0;
    case WM_SETFONT:
      r.font = reinterpret_cast<HFONT>(wparam);
      // field_height follows this value, and so does row_height until CB_SETITEMHEIGHT gives a
      // height.
      r.line_height = font_line_height(r.font);
      SetWindowPos(combo, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER);
      if (lparam) InvalidateRect(combo, nullptr, FALSE);
      return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(r.font);
    case WM_GETTEXT:
      if (!r.items.valid(r.selected))
        return copy_text(u"", reinterpret_cast<LPWSTR>(lparam), static_cast<int>(wparam));
      return copy_text(r.items.at(r.selected).text, reinterpret_cast<LPWSTR>(lparam),
                       static_cast<int>(wparam));
    case WM_GETTEXTLENGTH:
      return r.items.valid(r.selected) ? static_cast<LRESULT>(r.items.at(r.selected).text.size())
                                       : 0;
    case WM_DESTROY:
      if (r.drop) DestroyWindow(r.drop);
      r.drop = nullptr;
      return 0;

    case CB_ADDSTRING: {
      const int index = r.items.add(text_from(reinterpret_cast<LPCWSTR>(lparam)),
                                    (style_of(combo) & CBS_SORT) != 0);
      inserted_at(combo, r, index);
      return index;
    }
    case CB_INSERTSTRING: {
      const int index =
          r.items.insert(static_cast<int>(wparam), text_from(reinterpret_cast<LPCWSTR>(lparam)));
      if (index < 0) return CB_ERR;
      inserted_at(combo, r, index);
      return index;
    }
    case CB_DELETESTRING: {
      const int index = static_cast<int>(wparam);
      if (!r.items.remove(index)) return CB_ERR;
      // Follows the selected string: with item 4 selected, deleting 2 makes it 3, and deleting 4
      // leaves none. This comes before close, whose notifications may lead the parent to ask for
      // the selection.
      if (r.selected == index) {
        r.selected = -1;
      } else if (r.selected > index) {
        --r.selected;
      }
      if (r.drop) close(combo, r, false);
      InvalidateRect(combo, nullptr, FALSE);
      return r.items.count();
    }
    case CB_RESETCONTENT:
      if (r.drop) close(combo, r, false);
      r.items.clear();
      r.selected = -1;
      InvalidateRect(combo, nullptr, FALSE);
      return CB_OKAY;
    case CB_GETCOUNT: return r.items.count();
    case CB_SETCURSEL: {
      const int index = static_cast<int>(wparam);
      select(combo, r, index);
      // The answer depends on the index, not on a change: choosing the current item again
      // succeeds, while -1 clears the selection and still returns CB_ERR.
      return r.items.valid(index) ? index : LRESULT{CB_ERR};
    }
    case CB_GETCURSEL: return r.selected;
    case CB_GETLBTEXT: {
      const int index = static_cast<int>(wparam);
      if (!r.items.valid(index) || !lparam) return CB_ERR;
      const std::u16string& text = r.items.at(index).text;
      // The caller sized the buffer with CB_GETLBTEXTLEN, as the platform asks.
      return copy_text(text, reinterpret_cast<LPWSTR>(lparam), static_cast<int>(text.size()) + 1);
    }
    case CB_GETLBTEXTLEN: {
      const int index = static_cast<int>(wparam);
      return r.items.valid(index) ? static_cast<LRESULT>(r.items.at(index).text.size())
                                  : LRESULT{CB_ERR};
    }
    case CB_FINDSTRING:
    case CB_FINDSTRINGEXACT: {
      const int index =
          r.items.find(static_cast<int>(wparam), text_from(reinterpret_cast<LPCWSTR>(lparam)),
                       message == CB_FINDSTRINGEXACT);
      return index < 0 ? LRESULT{CB_ERR} : index;
    }
    case CB_SELECTSTRING: {
      const int index = r.items.find(static_cast<int>(wparam),
                                     text_from(reinterpret_cast<LPCWSTR>(lparam)), false);
      // A failed search keeps the present selection, unlike CB_SETCURSEL with an index that is not
      // valid.
      if (index < 0) return CB_ERR;
      select(combo, r, index);
      return index;
    }
    case CB_GETITEMDATA: {
      const int index = static_cast<int>(wparam);
      return r.items.valid(index) ? r.items.at(index).data : LRESULT{CB_ERR};
    }
    case CB_SETITEMDATA: {
      const int index = static_cast<int>(wparam);
      if (!r.items.valid(index)) return CB_ERR;
      r.items.at(index).data = lparam;
      return CB_OKAY;
    }
    case CB_SHOWDROPDOWN:
      if (wparam && !r.drop) {
        open(combo, r);
        // open expects the stylus to be down on the box. Here no press opened the list, and a
        // stray lift over a row would otherwise choose it.
        r.ignore_up = false;
      } else if (!wparam && r.drop) {
        close(combo, r, false);
      }
      return TRUE;
    case CB_GETDROPPEDSTATE: return r.drop ? TRUE : FALSE;
    case CB_GETDROPPEDCONTROLRECT: {
      auto* out = reinterpret_cast<RECT*>(lparam);
      if (!out) return CB_ERR;
      RECT client{};
      GetClientRect(combo, &client);
      // The 5 matches kDefaultRows in the list's own code; the two must change together.
      const int height = r.list_height > 0 ? r.list_height : 5 * row_height(r);
      *out = RECT{0, 0, client.right, client.bottom + height};
      MapWindowPoints(combo, nullptr, reinterpret_cast<POINT*>(out), 2);
      return CB_OKAY;
    }
    case CB_GETITEMHEIGHT: return static_cast<int>(wparam) == -1 ? field_height(r) : row_height(r);
    case CB_SETITEMHEIGHT:
      // The minimum of 1 matters because 0 means a height from the font, and row_height is used as
      // a divisor.
      if (static_cast<int>(wparam) != -1) r.item_height = std::max(1, static_cast<int>(lparam));
      return CB_OKAY;
    case CB_GETTOPINDEX: return r.drop_top;
    case CB_SETTOPINDEX:
      if (!r.items.valid(static_cast<int>(wparam))) return CB_ERR;
      scroll_drop_to(r, static_cast<int>(wparam));
      return CB_OKAY;
    default: return DefWindowProcW(combo, message, wparam, lparam);
  }
}

}  // namespace

LRESULT combo_box_procedure(HWND combo, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_CREATE) {
    auto made = std::make_shared<ComboBoxRecord>();
    made->font = default_control_font();
    made->line_height = font_line_height(made->font);
    const auto* cs = reinterpret_cast<const CREATESTRUCTW*>(lparam);
    // Must come before SetWindowPos, which sends WM_WINDOWPOSCHANGING back to this procedure,
    // where the record is needed. Returning -1 makes the creation of the window fail.
    if (!attach_record(combo, made)) return -1;
    if (cs && cs->cy > field_height(*made)) made->list_height = cs->cy - field_height(*made);
    SetWindowPos(combo, nullptr, 0, 0, cs ? cs->cx : 0, field_height(*made),
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    return 0;
  }
  auto record = record_of<ComboBoxRecord>(combo);
  // Messages that arrive before WM_CREATE, such as WM_NCCREATE, have no record yet.
  if (!record) return DefWindowProcW(combo, message, wparam, lparam);
  return on_message(combo, *record, message, wparam, lparam);
}

void describe_combo_box(const user::Window& combo, ControlState& state) {
  const ComboBoxRecord* r = record_in<ComboBoxRecord>(combo);
  if (!r) return;
  state.selected = r->selected;
  state.dropped = r->drop != nullptr;
  state.edit_text = r->items.valid(r->selected) ? r->items.at(r->selected).text : u"";
  const int height = row_height(*r);
  for (int i = 0; i < r->items.count(); ++i) {
    ListItemState out;
    out.text = r->items.at(i).text;
    out.selected = i == r->selected;
    out.focused = r->drop && i == r->highlighted;
    // Items have a place only while the list is open: below (or above) the box, in the box's
    // client coordinates.
    if (r->drop) {
      const RECT rows = r->drop_scroll.rows_area();
      // The 1 is the list's border. With drop_rect.top at 19, rows.top at 0, rows 15 high and
      // drop_top at 2, item 3 starts at 19 + 1 + 15 = 35. An item scrolled off or not wholly
      // inside is still reported, but without a place.
      const int top = r->drop_rect.top + 1 + rows.top + (i - r->drop_top) * height;
      if (i >= r->drop_top && top + height <= r->drop_rect.top + 1 + rows.bottom) {
        out.left = r->drop_rect.left + 1 + rows.left;
        out.top = top;
        out.right = r->drop_rect.left + 1 + rows.right;
        out.bottom = top + height;
      }
    }
    state.items.push_back(std::move(out));
  }
}

}  // namespace ppc::controls
