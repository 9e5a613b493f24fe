// The list view's items and columns: what its LVM_ messages store and read, and the state
// changes with their LVN_ITEMCHANGING / LVN_ITEMCHANGED notifications.
#include <algorithm>

#include "controls/CommonControl.h"
#include "controls/ListView.h"

namespace ppc::controls::list_view {

namespace {

// Also used after each notification that may have let the parent delete items.
bool valid(const ListViewRecord& r, int index) {
  return index >= 0 && index < static_cast<int>(r.items.size());
}

// Reads the style on each call, so a later change of style takes effect at once.
bool single_selection(HWND list) {
  return (static_cast<DWORD>(GetWindowLongW(list, GWL_STYLE)) & LVS_SINGLESEL) != 0;
}

// Sends an item notification; the answer matters for LVN_ITEMCHANGING and LVN_DELETEALLITEMS.
LRESULT notify_item(HWND list, UINT code, int index, UINT changed, UINT new_state, UINT old_state,
                    LPARAM data) {
  NMLISTVIEW nm{};
  nm.iItem = index;
  nm.iSubItem = 0;
  nm.uNewState = new_state;
  nm.uOldState = old_state;
  nm.uChanged = changed;
  nm.ptAction = POINT{0, 0};
  nm.lParam = data;
  return notify_parent(list, code, nm.hdr);
}

// Changes one item's state bits. The record may change under the notifications (the parent
// can delete items), so the item is looked up again after each send.
void change_state(HWND list, ListViewRecord& r, int index, UINT state, UINT mask) {
  if (!valid(r, index)) return;
  const UINT old_state = r.items[static_cast<std::size_t>(index)].state;
  // Bits outside the mask survive: an old state of 0x3 with mask 0x2 and state 0 gives 0x1.
  const UINT new_state = (old_state & ~mask) | (state & mask);
  // A request that changes nothing sends no notification and repaints nothing.
  if (new_state == old_state) return;
  // Kept from before the sends, so that both notifications carry the same data word.
  const LPARAM data = r.items[static_cast<std::size_t>(index)].data;
  // A non-zero answer to LVN_ITEMCHANGING refuses the change, and the item stays as it was.
  if (notify_item(list, LVN_ITEMCHANGING, index, LVIF_STATE, new_state, old_state, data)) return;
  if (!valid(r, index)) return;
  r.items[static_cast<std::size_t>(index)].state = new_state;
  invalidate_item(list, r, index);
  notify_item(list, LVN_ITEMCHANGED, index, LVIF_STATE, new_state, old_state, data);
}

// Clears `bits` on every item but `keep`.
void clear_others(HWND list, ListViewRecord& r, int keep, UINT bits) {
  // The size is read on every turn, because each change notifies the parent and items may vanish
  // meanwhile.
  for (int i = 0; i < static_cast<int>(r.items.size()); ++i)
    if (i != keep && (r.items[static_cast<std::size_t>(i)].state & bits))
      change_state(list, r, i, 0, bits);
}

// Applies a requested state with the rules that tie items together: one focused item, and one
// selected item in a single-selection list.
void apply_state(HWND list, ListViewRecord& r, int index, UINT state, UINT mask) {
  // The other items let go first, so their notifications reach the parent before this item's.
  if ((mask & LVIS_FOCUSED) && (state & LVIS_FOCUSED)) clear_others(list, r, index, LVIS_FOCUSED);
  if ((mask & LVIS_SELECTED) && (state & LVIS_SELECTED) && single_selection(list))
    clear_others(list, r, index, LVIS_SELECTED);
  change_state(list, r, index, state, mask);
}

// The writing form grows the cells to reach the sub-item. Sub-item n lives in cells[n - 1]: asking
// for 3 on an item with one cell makes three cells and answers the last. The pointer holds only
// until the items or cells change.
std::u16string* cell_of(ListViewItem& item, int sub_item) {
  if (sub_item == 0) return &item.text;
  if (sub_item < 0) return nullptr;
  if (item.cells.size() < static_cast<std::size_t>(sub_item)) item.cells.resize(sub_item);
  return &item.cells[static_cast<std::size_t>(sub_item - 1)];
}

// The reading form adds nothing: a cell that was never set reads as one shared empty string. Null
// is left for a negative sub-item.
const std::u16string* cell_of(const ListViewItem& item, int sub_item) {
  static const std::u16string kEmpty;
  if (sub_item == 0) return &item.text;
  if (sub_item < 0) return nullptr;
  if (item.cells.size() < static_cast<std::size_t>(sub_item)) return &kEmpty;
  return &item.cells[static_cast<std::size_t>(sub_item - 1)];
}

}  // namespace

int state_image_of(const ListViewItem& item) {
  // The state image is the number held in bits 12 to 15: a state of 0x2002 gives 2, and 0 means no
  // state image.
  return static_cast<int>((item.state & LVIS_STATEIMAGEMASK) >> 12);
}

// Only a whole item can be inserted, so a non-zero sub-item is refused; sub-item texts are set
// afterwards.
LRESULT insert_item(HWND list, ListViewRecord& r, const LVITEMW* item) {
  if (!item || item->iItem < 0 || item->iSubItem != 0) return -1;
  ListViewItem made;
  if (item->mask & LVIF_TEXT) made.text = text_from(item->pszText);
  if (item->mask & LVIF_IMAGE) made.image = item->iImage;
  if (item->mask & LVIF_PARAM) made.data = item->lParam;
  if (item->mask & LVIF_INDENT) made.indent = item->iIndent;
  // A state bit counts only when stateMask names it too.
  const UINT wanted = (item->mask & LVIF_STATE) ? item->state & item->stateMask : 0;
  // Focus and selection are held back until the item is in the list, where apply_state can treat
  // them together with the other items.
  made.state = wanted & ~(LVIS_FOCUSED | LVIS_SELECTED);
  // An index past the end appends: 1000 in a list of 5 items becomes 5.
  const int index = std::min(item->iItem, static_cast<int>(r.items.size()));
  r.items.insert(r.items.begin() + index, std::move(made));
  // The mark belongs to an item, so it moves down with it when a row goes in at or above its
  // place.
  if (r.selection_mark >= index) ++r.selection_mark;
  invalidate(list, r);
  notify_item(list, LVN_INSERTITEM, index, 0, 0, 0, r.items[static_cast<std::size_t>(index)].data);
  // Selection and focus go through the usual rules, so the other items let go of them.
  const UINT ties = wanted & (LVIS_FOCUSED | LVIS_SELECTED);
  // The parent has just been notified and may have removed the item.
  if (ties && valid(r, index)) apply_state(list, r, index, ties, ties);
  return index;
}

LRESULT set_item(HWND list, ListViewRecord& r, const LVITEMW* item) {
  if (!item || !valid(r, item->iItem)) return FALSE;
  const int index = item->iItem;
  if (item->iSubItem != 0) {
    // Only text belongs to a sub-item.
    if (!(item->mask & LVIF_TEXT)) return TRUE;
    return set_item_text(list, r, index, item);
  }
  ListViewItem& target = r.items[static_cast<std::size_t>(index)];
  // Collects the LVIF_ bits of the fields that really differ, so that one notification covers them
  // all and an unchanged item sends none.
  UINT changed = 0;
  if ((item->mask & LVIF_TEXT) && target.text != text_from(item->pszText)) {
    target.text = text_from(item->pszText);
    changed |= LVIF_TEXT;
  }
  if ((item->mask & LVIF_IMAGE) && target.image != item->iImage) {
    target.image = item->iImage;
    changed |= LVIF_IMAGE;
  }
  if ((item->mask & LVIF_PARAM) && target.data != item->lParam) {
    target.data = item->lParam;
    changed |= LVIF_PARAM;
  }
  if (item->mask & LVIF_INDENT) target.indent = item->iIndent;
  // Copied because `target` refers into the vector and may dangle once the parent has been
  // notified.
  const LPARAM data = target.data;
  if (changed) {
    invalidate_item(list, r, index);
    notify_item(list, LVN_ITEMCHANGED, index, changed, 0, 0, data);
  }
  // Comes last because it sends notifications of its own; change_state checks the index again, so
  // an item deleted meanwhile is passed over.
  if (item->mask & LVIF_STATE) apply_state(list, r, index, item->state, item->stateMask);
  return TRUE;
}

LRESULT get_item(const ListViewRecord& r, LVITEMW* item) {
  if (!item || !valid(r, item->iItem)) return FALSE;
  const ListViewItem& source = r.items[static_cast<std::size_t>(item->iItem)];
  if (item->mask & LVIF_TEXT) {
    const std::u16string* text = cell_of(source, item->iSubItem);
    if (!text) return FALSE;
    copy_text(*text, item->pszText, item->cchTextMax);
  }
  // Image, data word, state and indent belong to the whole item; a sub-item has only text.
  if (item->iSubItem != 0) return TRUE;
  if (item->mask & LVIF_IMAGE) item->iImage = source.image;
  if (item->mask & LVIF_PARAM) item->lParam = source.data;
  // The caller sees only the bits it asked for in stateMask.
  if (item->mask & LVIF_STATE) item->state = source.state & item->stateMask;
  if (item->mask & LVIF_INDENT) item->iIndent = source.indent;
  return TRUE;
}

// Serves the text message, sub-item texts from set_item and the text kept by a label edit.
LRESULT set_item_text(HWND list, ListViewRecord& r, int index, const LVITEMW* item) {
  if (!item || !valid(r, index)) return FALSE;
  std::u16string* cell = cell_of(r.items[static_cast<std::size_t>(index)], item->iSubItem);
  if (!cell) return FALSE;
  const std::u16string text = text_from(item->pszText);
  // Writing the same text again neither repaints nor notifies.
  if (*cell == text) return TRUE;
  *cell = text;
  // `cell` is not used from here on, as the parent may change the items during the notification.
  invalidate_item(list, r, index);
  notify_item(list, LVN_ITEMCHANGED, index, LVIF_TEXT, 0, 0,
              r.items[static_cast<std::size_t>(index)].data);
  return TRUE;
}

LRESULT get_item_text(const ListViewRecord& r, int index, LVITEMW* item) {
  if (!item || !valid(r, index)) return 0;
  const std::u16string* text = cell_of(r.items[static_cast<std::size_t>(index)], item->iSubItem);
  if (!text) return 0;
  return copy_text(*text, item->pszText, item->cchTextMax);
}

LRESULT delete_item(HWND list, ListViewRecord& r, int index) {
  if (!valid(r, index)) return FALSE;
  // An edit on this row has to end first, or its text would land on the row that moves up into the
  // place.
  if (r.edited_item == index) end_label_edit(list, r, false);
  // Cancelling the edit notified the parent, which may have deleted items itself.
  if (!valid(r, index)) return FALSE;
  // Sent while the item still exists, so the parent can look it up and release whatever its data
  // word refers to.
  notify_item(list, LVN_DELETEITEM, index, 0, 0, 0, r.items[static_cast<std::size_t>(index)].data);
  if (!valid(r, index)) return FALSE;
  r.items.erase(r.items.begin() + index);
  // The mark follows its item: with the mark on 4, deleting row 2 moves it to 3, and deleting row
  // 4 clears it to -1.
  if (r.selection_mark == index) {
    r.selection_mark = -1;
  } else if (r.selection_mark > index) {
    --r.selection_mark;
  }
  // An edit further down keeps pointing at its own item; -1, no edit, is never above a valid
  // index.
  if (r.edited_item > index) --r.edited_item;
  // With fewer rows the old top may be too far down, so it is applied again.
  scroll_to(list, r, r.top);
  invalidate(list, r);
  return TRUE;
}

LRESULT delete_all_items(HWND list, ListViewRecord& r) {
  // Ended while its item still exists, since the parent is told which item was being edited.
  if (r.editor) end_label_edit(list, r, false);
  NMLISTVIEW nm{};
  // -1 says that the notification concerns no single item.
  nm.iItem = -1;
  // A non-zero answer spares the parent one LVN_DELETEITEM per item.
  if (!notify_parent(list, LVN_DELETEALLITEMS, nm.hdr)) {
    for (int i = 0; i < static_cast<int>(r.items.size()); ++i)
      notify_item(list, LVN_DELETEITEM, i, 0, 0, 0, r.items[static_cast<std::size_t>(i)].data);
  }
  r.items.clear();
  r.selection_mark = -1;
  // Set directly, since an empty list has no rows to scroll.
  r.top = 0;
  invalidate(list, r);
  return TRUE;
}

// A single index follows the rules that tie items together, while -1 goes through every item bit
// by bit with change_state.
LRESULT set_item_state(HWND list, ListViewRecord& r, int index, UINT state, UINT mask) {
  if (index == -1) {
    // Focus cannot go to every item at once.
    const UINT usable = mask & ~static_cast<UINT>(LVIS_FOCUSED);
    for (int i = 0; i < static_cast<int>(r.items.size()); ++i)
      change_state(list, r, i, state, usable);
    // Taking the focus away from every item does make sense, so that half of the request gets a
    // pass of its own.
    if ((mask & LVIS_FOCUSED) && !(state & LVIS_FOCUSED))
      for (int i = 0; i < static_cast<int>(r.items.size()); ++i)
        change_state(list, r, i, 0, LVIS_FOCUSED);
    return TRUE;
  }
  if (!valid(r, index)) return FALSE;
  apply_state(list, r, index, state, mask);
  return TRUE;
}

// The start row itself is not examined. From 3 in a list of 5, going down looks at 4 and going up
// at 2, 1 and 0. A negative start takes in the whole list, from row 0 down or from the last row
// up.
LRESULT get_next_item(const ListViewRecord& r, int start, UINT flags) {
  const int count = static_cast<int>(r.items.size());
  // These LVNI_ flags have the same values as the LVIS_ state bits, so they compare directly.
  // Several flags must all be set on the item; with none, every row matches.
  const UINT wanted = flags & (LVNI_FOCUSED | LVNI_SELECTED | LVNI_CUT | LVNI_DROPHILITED);
  auto matches = [&](int i) {
    return (r.items[static_cast<std::size_t>(i)].state & wanted) == wanted;
  };
  // In a report the rows are one column: above and to the left go up, the rest go down.
  const bool upwards = flags & (LVNI_ABOVE | LVNI_TOLEFT);
  if (upwards) {
    for (int i = (start < 0 ? count : start) - 1; i >= 0; --i)
      if (matches(i)) return i;
    return -1;
  }
  for (int i = start < 0 ? 0 : start + 1; i < count; ++i)
    if (matches(i)) return i;
  return -1;
}

LRESULT find_item(const ListViewRecord& r, int start, const LVFINDINFOW* find) {
  if (!find) return -1;
  const int count = static_cast<int>(r.items.size());
  const int first = start < 0 ? 0 : start + 1;
  // Wrapping adds a pass over the rows up to and including the start: with 6 items and a start of
  // 3, the first pass looks at 4 and 5, the second at 0 to 3.
  const int passes = (find->flags & LVFI_WRAP) ? 2 : 1;
  for (int pass = 0; pass < passes; ++pass) {
    const int from = pass == 0 ? first : 0;
    const int to = pass == 0 ? count : std::min(first, count);
    for (int i = from; i < to; ++i) {
      const ListViewItem& item = r.items[static_cast<std::size_t>(i)];
      // A search by data word ignores the text altogether.
      if (find->flags & LVFI_PARAM) {
        if (item.data == find->lParam) return i;
        continue;
      }
      const std::u16string wanted = text_from(find->psz);
      // LVFI_PARTIAL accepts an item whose text begins with the wanted one; otherwise the whole
      // text has to compare equal.
      if ((find->flags & LVFI_PARTIAL) ? starts_with_folded(item.text, wanted)
                                       : compare_folded(item.text, wanted) == 0)
        return i;
    }
  }
  return -1;
}

LRESULT insert_column(HWND list, ListViewRecord& r, int index, const LVCOLUMNW* column) {
  if (!column || index < 0) return -1;
  ListViewColumn made;
  if (column->mask & LVCF_TEXT) made.text = text_from(column->pszText);
  if (column->mask & LVCF_WIDTH) made.width = std::max(column->cx, 0);
  if (column->mask & LVCF_FMT) made.format = column->fmt;
  // Without an explicit sub-item the column shows the one numbered by the requested index, not by
  // the place it ends up in: index 5 in a list of 2 columns goes to place 2 and shows sub-item 5.
  made.sub_item = (column->mask & LVCF_SUBITEM) ? column->iSubItem : index;
  const int at = std::min(index, static_cast<int>(r.columns.size()));
  // The items' cells stay where they are; a column finds its text through sub_item, not through
  // its position.
  r.columns.insert(r.columns.begin() + at, std::move(made));
  invalidate(list, r);
  return at;
}

LRESULT set_column(HWND list, ListViewRecord& r, int index, const LVCOLUMNW* column) {
  if (!column || index < 0 || index >= static_cast<int>(r.columns.size())) return FALSE;
  ListViewColumn& target = r.columns[static_cast<std::size_t>(index)];
  if (column->mask & LVCF_TEXT) target.text = text_from(column->pszText);
  // A negative width is stored as 0.
  if (column->mask & LVCF_WIDTH) target.width = std::max(column->cx, 0);
  if (column->mask & LVCF_FMT) target.format = column->fmt;
  if (column->mask & LVCF_SUBITEM) target.sub_item = column->iSubItem;
  invalidate(list, r);
  return TRUE;
}

LRESULT get_column(const ListViewRecord& r, int index, LVCOLUMNW* column) {
  if (!column || index < 0 || index >= static_cast<int>(r.columns.size())) return FALSE;
  const ListViewColumn& source = r.columns[static_cast<std::size_t>(index)];
  if (column->mask & LVCF_TEXT) copy_text(source.text, column->pszText, column->cchTextMax);
  if (column->mask & LVCF_WIDTH) column->cx = source.width;
  if (column->mask & LVCF_FMT) column->fmt = source.format;
  if (column->mask & LVCF_SUBITEM) column->iSubItem = source.sub_item;
  return TRUE;
}

LRESULT delete_column(HWND list, ListViewRecord& r, int index) {
  if (index < 0 || index >= static_cast<int>(r.columns.size())) return FALSE;
  // Only the column goes. The texts stay in the items, and a new column with the same sub_item
  // shows them again.
  r.columns.erase(r.columns.begin() + index);
  invalidate(list, r);
  return TRUE;
}

LRESULT set_column_width(HWND list, ListViewRecord& r, int index, int width) {
  if (index < 0 || index >= static_cast<int>(r.columns.size())) return FALSE;
  ListViewColumn& target = r.columns[static_cast<std::size_t>(index)];
  if (width == LVSCW_AUTOSIZE || width == LVSCW_AUTOSIZE_USEHEADER) {
    // As wide as the widest text of the column (and its header), with the label margins.
    HDC dc = GetDC(list);
    int widest = 0;
    {
      // The inner block ends this object's life before ReleaseDC, while the device context is
      // still held.
      SelectedFont selected(dc, r.font);
      auto measure = [&](const std::u16string& text) {
        SIZE size{};
        GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
        widest = std::max(widest, static_cast<int>(size.cx));
      };
      // A cell that was never set measures as empty and is not created; a negative sub-item yields
      // null and is skipped.
      for (const ListViewItem& item : r.items)
        if (const std::u16string* cell = cell_of(item, target.sub_item)) measure(*cell);
      if (width == LVSCW_AUTOSIZE_USEHEADER) measure(target.text);
    }
    ReleaseDC(list, dc);
    // A widest text of 40 pixels gives a width of 52, and a column without text gets 12.
    width = widest + 12;
  }
  // Other negative widths become 0.
  target.width = std::max(width, 0);
  invalidate(list, r);
  return TRUE;
}

void select_only(HWND list, ListViewRecord& r, int index) {
  if (!valid(r, index)) return;
  // Done here for every list, because apply_state deselects the others only in a single-selection
  // list.
  clear_others(list, r, index, LVIS_SELECTED);
  // Both bits go in one request, so an item that gains both sends one pair of notifications rather
  // than two.
  apply_state(list, r, index, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  r.selection_mark = index;
}

}  // namespace ppc::controls::list_view
