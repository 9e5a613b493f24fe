/*
 * Receives the window messages of a list view and turns them into work on the ListViewRecord kept
 * for that window. The window procedure attaches the record at WM_CREATE and looks it up for later
 * messages; the dispatcher then answers simple queries itself and passes the rest to the item,
 * geometry and input functions. Size, font and image list changes apply the current top row again
 * through scroll_to, since the number of rows that fit may have changed. The describer stands
 * outside this path: it reads the same record and reports columns and rows, with rectangles for
 * the rows wholly in view.
 */
#include "controls/ListView.h"

#include "controls/CommonControl.h"
#include "controls/ControlRecords.h"

namespace ppc::controls {

using namespace list_view;

namespace {

// The macros keep the sign. While the capture is held, a stylus above or left of the client area
// gives negative coordinates.
POINT point_of(LPARAM lparam) { return POINT{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)}; }

// Answers the address of the record's field, so one lookup serves both reading and replacing; an
// unknown kind gives null.
HIMAGELIST* image_slot(ListViewRecord& r, WPARAM which) {
  switch (static_cast<int>(which)) {
    case LVSIL_NORMAL: return &r.normal_images;
    case LVSIL_SMALL: return &r.small_images;
    case LVSIL_STATE: return &r.state_images;
    default: return nullptr;
  }
}

// Answers the handle it replaces and does not destroy it, so the caller decides what becomes of
// the old list.
LRESULT set_image_list(HWND list, ListViewRecord& r, WPARAM which, HIMAGELIST images) {
  HIMAGELIST* slot = image_slot(r, which);
  if (!slot) return 0;
  HIMAGELIST previous = *slot;
  *slot = images;
  int cx = 0, cy = 0;
  // A null list, or one whose size cannot be read, counts as 0 by 0, so that no earlier icon size
  // lingers in the geometry.
  if (!images || !ImageList_GetIconSize(images, &cx, &cy)) cx = cy = 0;
  if (static_cast<int>(which) == LVSIL_SMALL) r.small_size = SIZE{cx, cy};
  if (static_cast<int>(which) == LVSIL_STATE) r.state_size = SIZE{cx, cy};
  scroll_to(list, r, r.top);
  invalidate(list, r);
  return reinterpret_cast<LRESULT>(previous);
}

// Without LVS_SHAREIMAGELISTS the list owns the image lists it was given.
void release_image_lists(HWND list, ListViewRecord& r) {
  // With the style set, the image lists belong to the application and may serve other controls, so
  // they must outlive this window.
  if (static_cast<DWORD>(GetWindowLongW(list, GWL_STYLE)) & LVS_SHAREIMAGELISTS) return;
  for (HIMAGELIST* slot : {&r.normal_images, &r.small_images, &r.state_images}) {
    if (*slot) ImageList_Destroy(*slot);
    *slot = nullptr;
  }
}

// The flag changes before the parent is told, so a parent that calls back in finds the new state.
void set_focus_state(HWND list, ListViewRecord& r, bool focused, UINT code) {
  r.has_focus = focused;
  invalidate(list, r);
  NMHDR header{};
  notify_parent(list, code, header);
}

LRESULT on_message(HWND list, ListViewRecord& r, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_PAINT: paint(list, r); return 0;
    // A non-zero answer claims the erasing as done, so no separate background fill flashes up
    // before the paint.
    case WM_ERASEBKGND: return 1;
    case WM_SIZE:
      scroll_to(list, r, r.top);
      invalidate(list, r);
      return 0;
    case WM_SETFONT:
      // Only the handle is stored, so the font must live as long as the list uses it.
      r.font = reinterpret_cast<HFONT>(wparam);
      r.line_height = font_line_height(r.font);
      scroll_to(list, r, r.top);
      if (lparam) invalidate(list, r);
      return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(r.font);
    case WM_SETREDRAW:
      r.redraw = wparam != 0;
      // Changes made while drawing was off may not be on the screen, so the whole client area is
      // repainted.
      if (r.redraw) InvalidateRect(list, nullptr, TRUE);
      return 0;
    case WM_SETFOCUS: set_focus_state(list, r, true, NM_SETFOCUS); return 0;
    case WM_KILLFOCUS: set_focus_state(list, r, false, NM_KILLFOCUS); return 0;
    // Inside a dialog this keeps the arrow keys here; otherwise the dialog would use them to move
    // between controls.
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_LBUTTONDOWN: stylus_down(list, r, point_of(lparam), false); return 0;
    case WM_LBUTTONDBLCLK: stylus_down(list, r, point_of(lparam), true); return 0;
    case WM_MOUSEMOVE: stylus_move(list, r, point_of(lparam)); return 0;
    case WM_LBUTTONUP: stylus_up(list, r, point_of(lparam)); return 0;
    case WM_CAPTURECHANGED:
      // `lparam` is the window that gains the capture. When it is not this list the press is over:
      // -1 stops a later lift from sending NM_CLICK, and the bar's drag ends.
      if (reinterpret_cast<HWND>(lparam) != list) {
        r.pressed_item = -1;
        r.pressed_in_bar = false;
        r.scroll.release();
      }
      return 0;
    case WM_KEYDOWN: key_down(list, r, static_cast<UINT>(wparam)); return 0;
    case WM_DESTROY:
      // A window gets WM_DESTROY before its children do, so the edit still exists here and can be
      // cancelled in the ordinary way.
      if (r.editor) end_label_edit(list, r, false);
      release_image_lists(list, r);
      return 0;

    case LVM_GETITEMCOUNT: return static_cast<LRESULT>(r.items.size());
    // For a list that stores its items the count is only a hint for reserving memory, so it is
    // accepted and nothing changes.
    case LVM_SETITEMCOUNT: return TRUE;
    case LVM_INSERTITEMW: return insert_item(list, r, reinterpret_cast<const LVITEMW*>(lparam));
    case LVM_SETITEMW: return set_item(list, r, reinterpret_cast<const LVITEMW*>(lparam));
    case LVM_GETITEMW: return get_item(r, reinterpret_cast<LVITEMW*>(lparam));
    case LVM_SETITEMTEXTW:
      return set_item_text(list, r, static_cast<int>(wparam),
                           reinterpret_cast<const LVITEMW*>(lparam));
    case LVM_GETITEMTEXTW:
      return get_item_text(r, static_cast<int>(wparam), reinterpret_cast<LVITEMW*>(lparam));
    case LVM_DELETEITEM: return delete_item(list, r, static_cast<int>(wparam));
    case LVM_DELETEALLITEMS: return delete_all_items(list, r);
    case LVM_SETITEMSTATE: {
      const auto* item = reinterpret_cast<const LVITEMW*>(lparam);
      if (!item) return FALSE;
      // An index of -1 passes through unchecked, because set_item_state takes it as every item.
      return set_item_state(list, r, static_cast<int>(wparam), item->state, item->stateMask);
    }
    case LVM_GETITEMSTATE: {
      const int index = static_cast<int>(wparam);
      if (index < 0 || index >= static_cast<int>(r.items.size())) return 0;
      return r.items[static_cast<std::size_t>(index)].state & static_cast<UINT>(lparam);
    }
    case LVM_GETNEXTITEM:
      return get_next_item(r, static_cast<int>(wparam), static_cast<UINT>(LOWORD(lparam)));
    case LVM_FINDITEMW:
      return find_item(r, static_cast<int>(wparam), reinterpret_cast<const LVFINDINFOW*>(lparam));
    case LVM_GETSELECTEDCOUNT: {
      LRESULT count = 0;
      // Counted afresh on each request, so there is no running total for the state changes to keep
      // right.
      for (const ListViewItem& item : r.items)
        if (item.state & LVIS_SELECTED) ++count;
      return count;
    }
    case LVM_GETSELECTIONMARK: return r.selection_mark;
    case LVM_SETSELECTIONMARK: {
      const int previous = r.selection_mark;
      const int mark = static_cast<int>(lparam);
      // The mark is either an existing row or -1: with 3 items, asking for 3 stores -1.
      r.selection_mark = mark >= 0 && mark < static_cast<int>(r.items.size()) ? mark : -1;
      return previous;
    }
    case LVM_INSERTCOLUMNW:
      return insert_column(list, r, static_cast<int>(wparam),
                           reinterpret_cast<const LVCOLUMNW*>(lparam));
    case LVM_SETCOLUMNW:
      return set_column(list, r, static_cast<int>(wparam),
                        reinterpret_cast<const LVCOLUMNW*>(lparam));
    case LVM_GETCOLUMNW:
      return get_column(r, static_cast<int>(wparam), reinterpret_cast<LVCOLUMNW*>(lparam));
    case LVM_DELETECOLUMN: return delete_column(list, r, static_cast<int>(wparam));
    case LVM_SETCOLUMNWIDTH:
      // The low word is read as signed, so that the negative LVSCW_ requests survive: 0xFFFF
      // becomes -1.
      return set_column_width(list, r, static_cast<int>(wparam),
                              static_cast<int>(static_cast<short>(LOWORD(lparam))));
    case LVM_GETCOLUMNWIDTH: {
      const int index = static_cast<int>(wparam);
      if (index < 0 || index >= static_cast<int>(r.columns.size())) return 0;
      return r.columns[static_cast<std::size_t>(index)].width;
    }
    case LVM_GETHEADER: return 0;
    case LVM_SETIMAGELIST:
      return set_image_list(list, r, wparam, reinterpret_cast<HIMAGELIST>(lparam));
    case LVM_GETIMAGELIST: {
      HIMAGELIST* slot = image_slot(r, wparam);
      return slot ? reinterpret_cast<LRESULT>(*slot) : 0;
    }
    case LVM_SETEXTENDEDLISTVIEWSTYLE: {
      const DWORD previous = r.extended_style;
      // A mask of 0 lets every bit change. With 0x01 set before and a value of 0x20, a mask of
      // 0x20 gives 0x21, while a mask of 0 gives 0x20.
      const DWORD mask = wparam ? static_cast<DWORD>(wparam) : 0xFFFFFFFFu;
      r.extended_style = (previous & ~mask) | (static_cast<DWORD>(lparam) & mask);
      invalidate(list, r);
      return previous;
    }
    case LVM_GETEXTENDEDLISTVIEWSTYLE: return r.extended_style;
    case LVM_HITTEST: return hit_test(list, r, reinterpret_cast<LVHITTESTINFO*>(lparam), false);
    case LVM_SUBITEMHITTEST:
      return hit_test(list, r, reinterpret_cast<LVHITTESTINFO*>(lparam), true);
    case LVM_GETITEMRECT:
      return get_item_rect(list, r, static_cast<int>(wparam), reinterpret_cast<RECT*>(lparam));
    case LVM_ENSUREVISIBLE: ensure_visible(list, r, static_cast<int>(wparam)); return TRUE;
    case LVM_SCROLL: {
      const int dy = static_cast<int>(lparam);
      const int height = row_height(r);
      // Pixels become whole rows, rounded away from zero so that a small scroll still moves. With
      // 16-pixel rows, 1 gives 1 row, 17 gives 2 and -1 gives -1. The row height must not be 0.
      const int rows = dy >= 0 ? (dy + height - 1) / height : -((-dy + height - 1) / height);
      scroll_to(list, r, r.top + rows);
      return TRUE;
    }
    case LVM_GETTOPINDEX: return r.top;
    case LVM_GETCOUNTPERPAGE: return rows_per_page(list, r);
    case LVM_REDRAWITEMS:
    // Both messages repaint the whole list, whatever rows they name.
    case LVM_UPDATE: invalidate(list, r); return TRUE;
    case LVM_SETBKCOLOR:
      r.background = static_cast<COLORREF>(lparam);
      invalidate(list, r);
      return TRUE;
    case LVM_GETBKCOLOR:
      // CLR_DEFAULT stays in the record and is resolved at each request, so a change of the system
      // colours is followed.
      return r.background == CLR_DEFAULT ? GetSysColor(COLOR_WINDOW) : r.background;
    case LVM_SETTEXTCOLOR:
      r.text_colour = static_cast<COLORREF>(lparam);
      invalidate(list, r);
      return TRUE;
    case LVM_GETTEXTCOLOR:
      return r.text_colour == CLR_DEFAULT ? GetSysColor(COLOR_WINDOWTEXT) : r.text_colour;
    case LVM_SETTEXTBKCOLOR: r.text_background = static_cast<COLORREF>(lparam); return TRUE;
    case LVM_GETTEXTBKCOLOR: return r.text_background;
    case LVM_EDITLABELW:
      // A negative index ends a running edit, keeping its text, and opens none.
      if (static_cast<int>(wparam) < 0) {
        end_label_edit(list, r, true);
        return 0;
      }
      return reinterpret_cast<LRESULT>(begin_label_edit(list, r, static_cast<int>(wparam)));
    case LVM_GETEDITCONTROL: return reinterpret_cast<LRESULT>(r.editor);
    case CCM_SETVERSION: {
      const int previous = r.version;
      r.version = static_cast<int>(wparam);
      return previous;
    }
    case CCM_GETVERSION: return r.version;
    case CCM_SETUNICODEFORMAT:
    case CCM_GETUNICODEFORMAT: return TRUE;
    default: return DefWindowProcW(list, message, wparam, lparam);
  }
}

}  // namespace

// Messages that arrive before WM_CREATE has attached a record find none and get the default
// handling.
LRESULT list_view_procedure(HWND list, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_CREATE) {
    auto made = std::make_shared<ListViewRecord>();
    made->font = default_control_font();
    made->line_height = font_line_height(made->font);
    // Answering -1 makes the window's creation fail, so no list is left running without its
    // record.
    return attach_record(list, made) ? 0 : -1;
  }
  auto record = record_of<ListViewRecord>(list);
  if (!record) return DefWindowProcW(list, message, wparam, lparam);
  return on_message(list, *record, message, wparam, lparam);
}

// Sends the list no message, and lays out a scroll bar of its own so that the record's bar is left
// alone. A window without a record leaves `state` untouched.
void describe_list_view(const user::Window& list, ControlState& state) {
  const ListViewRecord* r = record_in<ListViewRecord>(list);
  if (!r) return;
  // Must hold a value before the loop, which dereferences it; -1 stays when nothing is selected.
  state.selected = -1;
  state.editing = r->editor != nullptr;
  for (const ListViewColumn& column : r->columns) state.columns.push_back(column.text);
  // The rows' geometry as the paint lays them out.
  ListScrollBar bar;
  const gdi::Size client = list.client_size();
  const RECT area =
      list_view::rows_area_for(*r, list.style, SIZE{client.width, client.height}, bar);
  const int height = list_view::row_height(*r);
  const bool shown = shown_on_screen(list);
  for (std::size_t i = 0; i < r->items.size(); ++i) {
    const ListViewItem& item = r->items[i];
    ListItemState out;
    out.text = item.text;
    out.cells = item.cells;
    out.state_image = list_view::state_image_of(item);
    // Without a small image list the stored index names no picture, so -1 is reported.
    out.image = r->small_images ? item.image : -1;
    out.selected = (item.state & LVIS_SELECTED) != 0;
    out.focused = (item.state & LVIS_FOCUSED) != 0;
    // With the area starting at 20, rows 16 high and row 3 on top, row 5 starts at 20 + 2 * 16 =
    // 52.
    const int top = area.top + (static_cast<int>(i) - r->top) * height;
    // A row scrolled off, or cut by the bottom edge, keeps the rectangle it was constructed with.
    if (shown && static_cast<int>(i) >= r->top && top + height <= area.bottom) {
      out.left = area.left;
      out.top = top;
      out.right = area.right;
      out.bottom = top + height;
    }
    // With several items selected, the first one is reported.
    if (out.selected && *state.selected < 0) state.selected = static_cast<int>(i);
    state.items.push_back(std::move(out));
  }
}

}  // namespace ppc::controls
