// The combo box's open list: a pop-up window just below the box (above it when the screen ends
// first), which holds the stylus while it is open so that a tap anywhere either chooses an item
// or closes it. The strings and the highlighted row stay in the box's record.
#include <algorithm>

#include "controls/ComboBox.h"
#include "controls/CommonControl.h"
#include "controls/ControlRecords.h"
#include "controls/ListBox.h"
#include "ppc/listbox.h"

namespace ppc::controls {

namespace combo_box {

namespace {

constexpr int kDefaultRows = 5;

// Counts whole rows in the area given by the scroll bar's layout, so that layout must be current.
// A row taller than the area still counts as one.
int visible_rows(const ComboBoxRecord& r) {
  const RECT rows = r.drop_scroll.rows_area();
  return std::max(1, static_cast<int>(rows.bottom - rows.top) / row_height(r));
}

// Gives -1 outside the row area and below the last string. With drop_top 3 and rows 15 high, a
// point 32 below the top of the area is row 3 + 2 = 5.
int row_at(const ComboBoxRecord& r, POINT at) {
  const RECT rows = r.drop_scroll.rows_area();
  if (!PtInRect(&rows, at)) return -1;
  const int index = r.drop_top + static_cast<int>(at.y - rows.top) / row_height(r);
  return r.items.valid(index) ? index : -1;
}

bool inside(HWND drop, POINT at) {
  RECT client{};
  GetClientRect(drop, &client);
  return PtInRect(&client, at) != FALSE;
}

}  // namespace

int field_height(const ComboBoxRecord& r) { return r.line_height + 6; }

int row_height(const ComboBoxRecord& r) {
  return r.item_height > 0 ? r.item_height : string_row_height(r.line_height);
}

void scroll_drop_to(ComboBoxRecord& r, int top) {
  const int count = r.items.count();
  const int rows = visible_rows(r);
  // With 12 strings and 5 visible rows the first row can be at most 7; when all strings fit it is
  // 0.
  top = std::clamp(top, 0, std::max(0, count - rows));
  if (top == r.drop_top) return;
  r.drop_top = top;
  r.drop_scroll.layout(r.drop_inner, count, rows, r.drop_top);
  if (r.drop) InvalidateRect(r.drop, nullptr, FALSE);
}

void open(HWND combo, ComboBoxRecord& r) {
  if (r.drop || !IsWindowEnabled(combo)) return;
  // Sent before anything is measured, so strings the parent adds in its handler count towards the
  // size of the list.
  command_parent(combo, CBN_DROPDOWN);
  RECT box{};
  GetClientRect(combo, &box);
  const int height = row_height(r);
  // A list height of 81 with rows of 15 gives (81 - 2) / 15 = 5 rows, and a window 77 high with
  // its border. Fewer strings shrink it, and an empty box still shows one blank row.
  const int wanted_rows =
      r.list_height > 0 ? std::max(1, (r.list_height - 2) / height) : kDefaultRows;
  const int rows = std::max(1, std::min(wanted_rows, std::max(1, r.items.count())));
  const int list_height = rows * height + 2;
  // Below the box if it fits on the screen, else above it.
  POINT origin{0, box.bottom};
  ClientToScreen(combo, &origin);
  int top_in_box = box.bottom;
  if (origin.y + list_height > GetSystemMetrics(SM_CYSCREEN)) top_in_box = box.top - list_height;
  r.drop_rect = RECT{box.left, top_in_box, box.right, top_in_box + list_height};
  POINT screen{r.drop_rect.left, r.drop_rect.top};
  ClientToScreen(combo, &screen);
  r.drop_inner = RECT{0, 0, box.right - 2, list_height - 2};
  // The selected string is shown: in the first page when it is there, else at the bottom.
  r.drop_top = r.selected >= rows ? std::min(r.selected - rows + 1, r.items.count() - rows) : 0;
  r.drop_scroll.layout(r.drop_inner, r.items.count(), rows, r.drop_top);
  r.highlighted = r.selected;
  r.ignore_up = true;
  r.tracking = false;
  r.in_bar = false;
  // The list must not be activated: the focus stays with the box, which handles the keys and would
  // close the list on losing it.
  HWND drop =
      CreateWindowExW(WS_EX_TOPMOST | WS_EX_NOACTIVATE, kComboDropClass, u"", WS_POPUP | WS_BORDER,
                      screen.x, screen.y, box.right, list_height, combo, nullptr, nullptr, nullptr);
  if (!drop) return;
  auto link = std::make_shared<ComboDropRecord>();
  link->combo = combo;
  attach_record(drop, link);
  // combo_drop_procedure leaves messages to the default until this matches its window, so it is
  // set before the list is shown and takes the capture.
  r.drop = drop;
  ShowWindow(drop, SW_SHOWNOACTIVATE);
  SetCapture(drop);
  InvalidateRect(combo, nullptr, FALSE);
}

void close(HWND combo, ComboBoxRecord& r, bool choose) {
  HWND drop = r.drop;
  if (!drop) return;
  // Cleared first, because ReleaseCapture sends WM_CAPTURECHANGED to the list, which would
  // otherwise call close again.
  r.drop = nullptr;
  r.tracking = false;
  r.in_bar = false;
  if (GetCapture() == drop) ReleaseCapture();
  DestroyWindow(drop);
  InvalidateRect(combo, nullptr, FALSE);
  // Settled before the first notification, whose handler could alter the selection.
  const bool changed = choose && r.items.valid(r.highlighted) && r.highlighted != r.selected;
  command_parent(combo, choose ? CBN_SELENDOK : CBN_SELENDCANCEL);
  if (changed) {
    // A parent that asks for the selection during CBN_SELENDOK gets the old one, during
    // CBN_CLOSEUP the new one.
    r.selected = r.highlighted;
    InvalidateRect(combo, nullptr, FALSE);
  }
  command_parent(combo, CBN_CLOSEUP);
  if (changed) command_parent(combo, CBN_SELCHANGE);
}

void drop_stylus_down(HWND combo, ComboBoxRecord& r, POINT at) {
  // A new press means the one that opened the list is over.
  r.ignore_up = false;
  if (!r.drop) return;
  if (!inside(r.drop, at)) {
    close(combo, r, false);
    return;
  }
  // A press taken by the scroll bar leaves tracking false, so its lift cannot choose a row.
  if (auto first = r.drop_scroll.press(at)) {
    r.in_bar = true;
    scroll_drop_to(r, *first);
    return;
  }
  r.tracking = true;
  const int row = row_at(r, at);
  if (row >= 0 && row != r.highlighted) {
    r.highlighted = row;
    InvalidateRect(r.drop, nullptr, FALSE);
  }
}

void drop_stylus_move(HWND, ComboBoxRecord& r, POINT at) {
  if (!r.drop) return;
  if (r.in_bar) {
    if (auto first = r.drop_scroll.drag(at)) scroll_drop_to(r, *first);
    return;
  }
  // During the press that opened the list tracking is false, so sliding over the rows does not
  // move the highlight; drop_stylus_up finds the row at the lift.
  if (!r.tracking) return;
  const int row = row_at(r, at);
  if (row >= 0 && row != r.highlighted) {
    r.highlighted = row;
    InvalidateRect(r.drop, nullptr, FALSE);
  }
}

void drop_stylus_up(HWND combo, ComboBoxRecord& r, POINT at) {
  if (!r.drop) return;
  if (r.ignore_up) {
    // The lift of the press that opened the list: a press held down and slid onto an item
    // chooses it, a lift anywhere else leaves the list open.
    r.ignore_up = false;
    const int row = inside(r.drop, at) ? row_at(r, at) : -1;
    if (row >= 0) {
      r.highlighted = row;
      close(combo, r, true);
    }
    return;
  }
  if (r.in_bar) {
    r.in_bar = false;
    r.drop_scroll.release();
    return;
  }
  const bool tracking = r.tracking;
  r.tracking = false;
  // A lift with no press inside the list does nothing. After such a press, a lift off the rows
  // leaves the list open with its highlight.
  if (!tracking) return;
  const int row = inside(r.drop, at) ? row_at(r, at) : -1;
  if (row >= 0) {
    r.highlighted = row;
    close(combo, r, true);
  }
}

void paint_drop(HWND drop, ComboBoxRecord& r) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(drop, &ps);
  if (!dc) return;
  RECT client{};
  GetClientRect(drop, &client);
  FillRect(dc, &client, GetSysColorBrush(COLOR_WINDOW));
  r.drop_scroll.paint(dc);
  {
    SelectedFont selected(dc, r.font);
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    paint_string_rows(dc, r.items, r.drop_top, r.highlighted, r.drop_scroll.rows_area(),
                      row_height(r));
  }
  EndPaint(drop, &ps);
}

}  // namespace combo_box

LRESULT combo_drop_procedure(HWND drop, UINT message, WPARAM wparam, LPARAM lparam) {
  auto link = record_of<ComboDropRecord>(drop);
  auto record = link ? record_of<ComboBoxRecord>(link->combo) : nullptr;
  // Covers the time while the window is being created and after close has cleared r.drop, when the
  // record no longer speaks for this window.
  if (!record || record->drop != drop) return DefWindowProcW(drop, message, wparam, lparam);
  HWND combo = link->combo;
  // The signed macros matter: with the capture held, points left of or above the list have
  // negative coordinates.
  const POINT at{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)};
  switch (message) {
    case WM_PAINT: combo_box::paint_drop(drop, *record); return 0;
    case WM_ERASEBKGND: return 1;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: combo_box::drop_stylus_down(combo, *record, at); return 0;
    case WM_MOUSEMOVE: combo_box::drop_stylus_move(combo, *record, at); return 0;
    case WM_LBUTTONUP: combo_box::drop_stylus_up(combo, *record, at); return 0;
    case WM_CAPTURECHANGED:
      // Someone else took the stylus (a message box, another list): the list closes unchanged.
      if (reinterpret_cast<HWND>(lparam) != drop) combo_box::close(combo, *record, false);
      return 0;
    default: return DefWindowProcW(drop, message, wparam, lparam);
  }
}

}  // namespace ppc::controls
