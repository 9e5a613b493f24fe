// The list view's input: the stylus (choosing an item, the scroll bar), the keys that move the
// selection, and label editing in an "Edit" child over the label.
#include <algorithm>

#include "controls/CommonControl.h"
#include "controls/ControlRecords.h"
#include "controls/ListView.h"
#include "ppc/edit.h"

namespace ppc::controls::list_view {

namespace {

// For a child window the menu argument of CreateWindowExW carries this id.
constexpr int kEditorId = 1;

// An index of -1 reports a tap beside the items. The header is the structure's first member, so
// the parent can reach the other fields from it.
void send_activate(HWND list, UINT code, int index, int sub_item, POINT at) {
  NMITEMACTIVATE nm{};
  nm.iItem = index;
  nm.iSubItem = sub_item;
  nm.ptAction = at;
  notify_parent(list, code, nm.hdr);
}

// Callers may pass a row beyond either end, and it stops at the nearest one. An empty list must
// leave first: std::clamp needs its upper bound, here -1, not to be below 0.
void move_to(HWND list, ListViewRecord& r, int index) {
  const int count = static_cast<int>(r.items.size());
  if (count == 0) return;
  index = std::clamp(index, 0, count - 1);
  select_only(list, r, index);
  ensure_visible(list, r, index);
}

// Starting from -1 includes row 0 in the search; the answer is -1 when no item has the focus.
int focused_item(const ListViewRecord& r) {
  return static_cast<int>(get_next_item(r, -1, LVNI_FOCUSED));
}

// The edit's own procedure, subclassed: Enter keeps the text, Escape cancels, and losing the
// focus keeps it, as the handset's list does.
LRESULT editor_procedure(HWND editor, UINT message, WPARAM wparam, LPARAM lparam) {
  HWND list = GetParent(editor);
  auto holder = record_of<ListViewRecord>(list);
  WNDPROC original = holder ? holder->editor_procedure : nullptr;
  // An edit that is being closed no longer matches the record, so its last messages, the loss of
  // focus among them, go to the original procedure and cannot end the edit twice.
  if (!holder || !original || holder->editor != editor)
    return original ? CallWindowProcW(original, editor, message, wparam, lparam)
                    : DefWindowProcW(editor, message, wparam, lparam);
  switch (message) {
    case WM_GETDLGCODE:
      // In a dialog, Enter and Escape would otherwise go to the dialog's buttons.
      return CallWindowProcW(original, editor, message, wparam, lparam) | DLGC_WANTALLKEYS;
    case WM_KEYDOWN:
      if (wparam == VK_RETURN) {
        // This destroys the edit, so the key must not be passed on to it afterwards.
        end_label_edit(list, *holder, true);
        return 0;
      }
      if (wparam == VK_ESCAPE) {
        end_label_edit(list, *holder, false);
        return 0;
      }
      break;
    case WM_CHAR:
      // These keys were dealt with as key-downs; their characters must not reach the edit as well.
      if (wparam == u'\r' || wparam == u'\x1b') return 0;
      break;
    case WM_KILLFOCUS: {
      // The original procedure runs first, because ending the edit destroys the window.
      const LRESULT done = CallWindowProcW(original, editor, message, wparam, lparam);
      end_label_edit(list, *holder, true);
      return done;
    }
    default: break;
  }
  return CallWindowProcW(original, editor, message, wparam, lparam);
}

}  // namespace

void stylus_down(HWND list, ListViewRecord& r, POINT at, bool double_tap) {
  // Taking the focus from an open label edit ends it and keeps its text, before this press can
  // change the selection.
  if (GetFocus() != list) SetFocus(list);
  r.pressed_item = -1;
  r.pressed_in_bar = false;
  if (auto first = r.scroll.press(at)) {
    r.pressed_in_bar = true;
    // With the capture held, the drag goes on when the stylus leaves the list.
    SetCapture(list);
    scroll_to(list, r, *first);
    return;
  }
  LVHITTESTINFO hit{};
  hit.pt = at;
  const int index = static_cast<int>(hit_test(list, r, &hit, true));
  if (index >= 0) {
    select_only(list, r, index);
    ensure_visible(list, r, index);
  } else {
    // A tap beside the items lets go of the selection; the focus stays where it was.
    set_item_state(list, r, -1, 0, LVIS_SELECTED);
  }
  // Reported at once. pressed_item stays -1, so the lift that follows sends no NM_CLICK.
  if (double_tap) {
    send_activate(list, NM_DBLCLK, index, hit.iSubItem, at);
    return;
  }
  // The press is reported when the stylus lifts: -2 marks one that began beside the items.
  r.pressed_item = index < 0 ? -2 : index;
  SetCapture(list);
}

void stylus_move(HWND list, ListViewRecord& r, POINT at) {
  // The flag also covers presses on the arrows and the track; whether anything moves is up to the
  // bar's own answer.
  if (!r.pressed_in_bar) return;
  if (auto first = r.scroll.drag(at)) scroll_to(list, r, *first);
}

void stylus_up(HWND list, ListViewRecord& r, POINT at) {
  // Copied before the reset below, and before ReleaseCapture, whose WM_CAPTURECHANGED can clear
  // the same fields.
  const bool in_bar = r.pressed_in_bar;
  const int pressed = r.pressed_item;
  r.pressed_in_bar = false;
  r.pressed_item = -1;
  r.scroll.release();
  if (GetCapture() == list) ReleaseCapture();
  if (in_bar || pressed == -1) return;
  LVHITTESTINFO hit{};
  hit.pt = at;
  hit_test(list, r, &hit, true);
  // The item is the one the press began on, while the sub-item and the point come from where the
  // stylus lifted. The -2 mark goes out as -1.
  send_activate(list, NM_CLICK, pressed >= 0 ? pressed : -1, hit.iSubItem, at);
}

void key_down(HWND list, ListViewRecord& r, UINT key) {
  NMLVKEYDOWN nm{};
  nm.wVKey = static_cast<WORD>(key);
  // The parent hears of the key first and may change the items, so the count and the focus are
  // read afterwards.
  notify_parent(list, LVN_KEYDOWN, nm.hdr);
  const int count = static_cast<int>(r.items.size());
  const int focus = focused_item(r);
  const int page = rows_per_page(list, r);
  switch (key) {
    case VK_UP: move_to(list, r, focus < 0 ? 0 : focus - 1); break;
    case VK_DOWN: move_to(list, r, focus < 0 ? 0 : focus + 1); break;
    case VK_HOME: move_to(list, r, 0); break;
    case VK_END: move_to(list, r, count - 1); break;
    // A page moves one row less than fits, so one row stays in view: with 8 rows and the focus on
    // 10, page up goes to 3 and page down to 17.
    case VK_PRIOR: move_to(list, r, focus < 0 ? 0 : focus - page + 1); break;
    case VK_NEXT: move_to(list, r, focus < 0 ? 0 : focus + page - 1); break;
    case VK_RETURN: {
      NMHDR header{};
      notify_parent(list, NM_RETURN, header);
      break;
    }
    default: break;
  }
}

HWND begin_label_edit(HWND list, ListViewRecord& r, int index) {
  // Ending the earlier edit notifies the parent, which may delete items, so the index is checked
  // only after this.
  if (r.editor) end_label_edit(list, r, true);
  if (index < 0 || index >= static_cast<int>(r.items.size())) return nullptr;
  if (GetFocus() != list) SetFocus(list);
  ensure_visible(list, r, index);
  // The parent gets a writable copy, so it cannot alter the item's own text through the pointer.
  std::u16string text = r.items[static_cast<std::size_t>(index)].text;
  NMLVDISPINFOW info{};
  info.item.mask = LVIF_TEXT | LVIF_PARAM | LVIF_STATE;
  info.item.iItem = index;
  info.item.pszText = text.data();
  info.item.cchTextMax = static_cast<int>(text.size()) + 1;
  info.item.lParam = r.items[static_cast<std::size_t>(index)].data;
  info.item.state = r.items[static_cast<std::size_t>(index)].state;
  // A non-zero answer refuses the edit.
  if (notify_parent(list, LVN_BEGINLABELEDIT, info.hdr)) return nullptr;
  if (index >= static_cast<int>(r.items.size())) return nullptr;

  // LVM_GETITEMRECT takes the wanted part in `left` and overwrites it with the result.
  RECT label{LVIR_LABEL, 0, 0, 0};
  get_item_rect(list, r, index, &label);
  const RECT area = rows_area(list, r);
  // Cut at the rows' right edge, so that the edit does not cover the scroll bar.
  label.right = std::min(label.right, area.right);
  HWND editor =
      CreateWindowExW(0, u"Edit", r.items[static_cast<std::size_t>(index)].text.c_str(),
                      WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, label.left, label.top,
                      label.right - label.left, label.bottom - label.top, list,
                      reinterpret_cast<HMENU>(static_cast<std::intptr_t>(kEditorId)),
                      reinterpret_cast<HINSTANCE>(GetWindowLongW(list, GWL_HINSTANCE)), nullptr);
  if (!editor) return nullptr;
  SendMessageW(editor, WM_SETFONT, reinterpret_cast<WPARAM>(r.font), FALSE);
  // The edit's procedure forwards without acting until the record names this window and holds the
  // original procedure.
  r.editor = editor;
  r.edited_item = index;
  r.editor_procedure = reinterpret_cast<WNDPROC>(
      SetWindowLongW(editor, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(editor_procedure)));
  invalidate_item(list, r, index);
  // The whole label is chosen, so typing replaces it.
  SendMessageW(editor, EM_SETSEL, 0, static_cast<LPARAM>(-1));
  // Comes after the subclassing, so that Enter, Escape and a loss of focus are handled from the
  // start.
  SetFocus(editor);
  return editor;
}

void end_label_edit(HWND list, ListViewRecord& r, bool keep) {
  HWND editor = r.editor;
  const int index = r.edited_item;
  if (!editor) return;
  // Cleared first: the notification and the destruction below come back here through the
  // edit's loss of focus.
  r.editor = nullptr;
  r.edited_item = -1;
  // Read now, as the text goes with the window.
  std::u16string text = window_text(editor);
  const bool valid = index >= 0 && index < static_cast<int>(r.items.size());
  if (valid) {
    NMLVDISPINFOW info{};
    info.item.mask = LVIF_TEXT | LVIF_PARAM;
    info.item.iItem = index;
    // A null text tells the parent that the edit was cancelled.
    info.item.pszText = keep ? text.data() : nullptr;
    info.item.cchTextMax = keep ? static_cast<int>(text.size()) + 1 : 0;
    info.item.lParam = r.items[static_cast<std::size_t>(index)].data;
    const LRESULT accepted = notify_parent(list, LVN_ENDLABELEDIT, info.hdr);
    // The parent's answer counts only for a kept text, and the item may have gone during the
    // notification.
    if (keep && accepted && index < static_cast<int>(r.items.size())) {
      LVITEMW change{};
      change.iSubItem = 0;
      change.pszText = text.data();
      set_item_text(list, r, index, &change);
    }
  }
  // Asked before the window is destroyed. If the focus has already moved elsewhere, it is not
  // pulled back to the list.
  const bool had_focus = GetFocus() == editor;
  DestroyWindow(editor);
  if (had_focus) SetFocus(list);
  if (valid) invalidate_item(list, r, index);
}

}  // namespace ppc::controls::list_view
