/*
 * Turns window messages for a tree view into operations on its nodes: it decides what a tap or key
 * means, answers the TVM_ messages and describes the open rows for inspection. The work on the
 * tree itself, such as selecting, expanding, hit testing and scrolling, goes through the tree_view
 * helpers, which share one record per window. Nodes are kept by id in that record. Since
 * notifications let the parent change the tree, code that goes on using a node after one looks its
 * id up again. Row numbers count only items whose branches are open, so they are worked out afresh
 * when needed.
 */
#include "controls/TreeView.h"

#include <algorithm>

#include "controls/CommonControl.h"
#include "controls/ControlRecords.h"

namespace ppc::controls {

using namespace tree_view;

namespace {

DWORD style_of(HWND tree) { return static_cast<DWORD>(GetWindowLongW(tree, GWL_STYLE)); }

// Gives 0 by 0 for a null list or a failed query, so such a list takes no room in a row.
SIZE size_of(HIMAGELIST images) {
  int cx = 0, cy = 0;
  if (!images || !ImageList_GetIconSize(images, &cx, &cy)) return SIZE{0, 0};
  return SIZE{cx, cy};
}

void update_state_size(TreeViewRecord& r) {
  // A state list set by the application wins over the control's own check boxes. Call this after
  // either handle changes, or the stored size no longer fits the list in use.
  r.state_size = size_of(r.state_images ? r.state_images : r.own_state_images);
}

void toggle_check(HWND tree, TreeViewRecord& r, TreeNode* node) {
  const int state = state_image_of(*node);
  // Only state images 1 and 2 are the two faces of a check box. An item with no state image, or
  // with another one, is left alone.
  if (state != 1 && state != 2) return;
  // The state image index sits in bits 12 to 15, so swapping 1 for 2 turns 0x1000 into 0x2000 and
  // leaves the other state bits as they were.
  node->state = (node->state & ~static_cast<UINT>(TVIS_STATEIMAGEMASK)) |
                (static_cast<UINT>(state == 1 ? 2 : 1) << 12);
  invalidate(tree, r);
}

// With TVS_SINGLEEXPAND a chosen item opens, and the branches of the one chosen before close
// unless they lead to the new one.
void single_expand(HWND tree, TreeViewRecord& r, TreeNode* before, TreeNode* chosen) {
  // Climbs from the old item to its top-level ancestor and closes each open branch that is not the
  // chosen item or one of its ancestors. If A holds B and C, going from an item under B to C
  // closes B but keeps A open.
  for (TreeNode* n = before; n; n = n->parent) {
    bool leads = false;
    for (TreeNode* c = chosen; c; c = c->parent)
      if (c == n) leads = true;
    if (!leads && expanded(*n)) expand(tree, r, n, TVE_COLLAPSE, true);
  }
  if (r.nodes.count(chosen->id)) expand(tree, r, chosen, TVE_EXPAND, true);
}

// Selection by the user, with the single-expand rule on top. TVM_SELECTITEM calls select directly,
// so a selection made by the program does not open or close branches through this path.
void choose(HWND tree, TreeViewRecord& r, TreeNode* node, UINT how) {
  TreeNode* before = r.caret;
  // The id is copied first because the node may be gone once select returns; only finding the id
  // in the map allows the node to be used again.
  const std::uintptr_t id = node->id;
  if (!select(tree, r, node, how) || !r.nodes.count(id)) return;
  if ((style_of(tree) & TVS_SINGLEEXPAND) && before != node) {
    if (before && !r.nodes.count(before->id)) before = nullptr;
    single_expand(tree, r, before, node);
  }
}

void on_stylus_down(HWND tree, TreeViewRecord& r, POINT at, bool double_tap) {
  if (GetFocus() != tree) SetFocus(tree);
  // The scroll bar is asked before the items. A press it accepts yields the row to scroll to, and
  // the capture lets the drag and release reach the control from outside the window. Such a press
  // selects nothing and sends no click.
  if (auto first = r.scroll.press(at)) {
    r.pressed_in_bar = true;
    SetCapture(tree);
    scroll_to(tree, r, *first);
    return;
  }
  TVHITTESTINFO info{};
  info.pt = at;
  hit_test(tree, r, info);
  TreeNode* node = node_of(r, info.hItem);
  NMHDR header{};
  if (!node) {
    notify_parent(tree, double_tap ? NM_DBLCLK : NM_CLICK, header);
    return;
  }
  const std::uintptr_t id = node->id;
  if (info.flags & TVHT_ONITEMBUTTON) {
    expand(tree, r, node, TVE_TOGGLE, true);
  } else if (info.flags & TVHT_ONITEMSTATEICON) {
    toggle_check(tree, r, node);
  } else if ((info.flags & (TVHT_ONITEMICON | TVHT_ONITEMLABEL)) ||
             ((style_of(tree) & TVS_FULLROWSELECT) && (info.flags & TVHT_ONITEMRIGHT))) {
    // Must be read before choose, which may itself open the item under TVS_SINGLEEXPAND.
    const bool was_open = expanded(*node);
    choose(tree, r, node, TVC_BYMOUSE);
    if (double_tap) {
      // A double tap opens or closes the item unless the parent takes it; an item the first
      // tap just opened stays open.
      const bool just_opened = r.opened_by_tap == id;
      r.opened_by_tap = 0;
      if (!notify_parent(tree, NM_DBLCLK, header) && r.nodes.count(id) && !just_opened)
        expand(tree, r, node, TVE_TOGGLE, true);
      // NM_DBLCLK has already gone out above; falling through would send it twice.
      return;
    }
    // Remembers an item that this tap opened, so that a double tap following it does not close it
    // at once. A tap that opened nothing stores 0. The id is looked up before the node is read, as
    // choosing may have removed it.
    r.opened_by_tap = r.nodes.count(id) && !was_open && expanded(*node) ? id : 0;
  }
  notify_parent(tree, double_tap ? NM_DBLCLK : NM_CLICK, header);
}

void on_key_down(HWND tree, TreeViewRecord& r, UINT key) {
  // The header comes first, so the parent can take its address as that of the whole structure and
  // read the key behind it.
  struct {
    NMHDR hdr;
    WORD wVKey;
    UINT flags;
  } nm{};
  nm.wVKey = static_cast<WORD>(key);
  notify_parent(tree, TVN_KEYDOWN, nm.hdr);
  // The rows are listed after the notification because the parent may have changed the tree in it.
  // With no rows, no key does anything further, Enter included.
  const auto shown = rows(r);
  if (shown.empty()) return;
  const int at = r.caret ? row_index_of(shown, r.caret) : -1;
  const int count = static_cast<int>(shown.size());
  auto go = [&](int index) {
    // Clamping lets the callers below pass indices beyond either end: paging up from row 2 with 8
    // rows a page asks for -5 and gets row 0.
    index = std::clamp(index, 0, count - 1);
    choose(tree, r, shown[static_cast<std::size_t>(index)].node, TVC_BYKEYBOARD);
  };
  switch (key) {
    // Without a current row, Up and Down both start at the first one.
    case VK_UP: go(at < 0 ? 0 : at - 1); break;
    case VK_DOWN: go(at < 0 ? 0 : at + 1); break;
    case VK_HOME: go(0); break;
    case VK_END: go(count - 1); break;
    // A page moves one row less than fits, so one row of the old page stays in view: with 8 rows a
    // page, row 10 goes up to 3 or down to 17.
    case VK_PRIOR: go(at - rows_per_page(tree, r) + 1); break;
    case VK_NEXT: go(at + rows_per_page(tree, r) - 1); break;
    case VK_LEFT:
      if (!r.caret) break;
      // Left first closes an open item and only moves to the parent when there is nothing to
      // close. A closed top-level item stays put.
      if (expanded(*r.caret)) {
        expand(tree, r, r.caret, TVE_COLLAPSE, true);
      } else if (r.caret->parent) {
        choose(tree, r, r.caret->parent, TVC_BYKEYBOARD);
      }
      break;
    case VK_RIGHT:
      if (!r.caret || !has_children(*r.caret)) break;
      if (!expanded(*r.caret)) {
        expand(tree, r, r.caret, TVE_EXPAND, true);
      } else if (!r.caret->children.empty()) {
        choose(tree, r, r.caret->children.front(), TVC_BYKEYBOARD);
      }
      break;
    case VK_SPACE:
      if (r.caret && (style_of(tree) & TVS_CHECKBOXES)) toggle_check(tree, r, r.caret);
      break;
    case VK_RETURN: {
      NMHDR header{};
      notify_parent(tree, NM_RETURN, header);
      break;
    }
    default: break;
  }
}

BOOL get_item_rect(HWND tree, TreeViewRecord& r, BOOL label_only, RECT* rect) {
  if (!rect) return FALSE;
  // The caller passes the item handle in the first bytes of the rectangle, so it has to be read
  // before the result overwrites it.
  TreeNode* node = node_of(r, *reinterpret_cast<HTREEITEM*>(rect));
  if (!node) return FALSE;
  const auto shown = rows(r);
  const int index = row_index_of(shown, node);
  // An item inside a closed branch has no row and therefore no rectangle.
  if (index < 0) return FALSE;
  const RECT area = rows_area(tree, r);
  // Rows are placed relative to the first one in view: with rows 16 high and row 3 on top, row 5
  // starts 32 below the area's top. An open row scrolled out of view still gets a rectangle, which
  // lies outside the area.
  const int top = area.top + (index - r.top) * row_height(r);
  if (label_only) {
    const RowParts p =
        parts_of(r, style_of(tree), *node, shown[static_cast<std::size_t>(index)].depth);
    *rect = RECT{p.label_left, top, p.label_right, top + row_height(r)};
  } else {
    *rect = RECT{area.left, top, area.right, top + row_height(r)};
  }
  return TRUE;
}

// Makes the check box images once, at creation or when the style is added later. Taking the style
// away keeps them; they are freed in WM_DESTROY.
void apply_check_style(HWND tree, TreeViewRecord& r) {
  if ((style_of(tree) & TVS_CHECKBOXES) && !r.own_state_images) {
    r.own_state_images = make_check_boxes();
    update_state_size(r);
  }
}

LRESULT on_message(HWND tree, TreeViewRecord& r, UINT message, WPARAM wparam, LPARAM lparam) {
  const POINT at{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)};
  switch (message) {
    case WM_PAINT: paint(tree, r); return 0;
    case WM_ERASEBKGND: return 1;
    case WM_SIZE:
      // A new height changes how many rows fit, so the current first row goes through scroll_to
      // again.
      scroll_to(tree, r, r.top);
      invalidate(tree, r);
      return 0;
    case WM_STYLECHANGED:
      apply_check_style(tree, r);
      invalidate(tree, r);
      return 0;
    case WM_LBUTTONDOWN: on_stylus_down(tree, r, at, false); return 0;
    case WM_LBUTTONDBLCLK: on_stylus_down(tree, r, at, true); return 0;
    case WM_MOUSEMOVE:
      if (r.pressed_in_bar)
        if (auto first = r.scroll.drag(at)) scroll_to(tree, r, *first);
      return 0;
    case WM_LBUTTONUP:
      r.pressed_in_bar = false;
      r.scroll.release();
      if (GetCapture() == tree) ReleaseCapture();
      return 0;
    case WM_KEYDOWN: on_key_down(tree, r, static_cast<UINT>(wparam)); return 0;
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_SETFOCUS:
    case WM_KILLFOCUS: {
      r.has_focus = message == WM_SETFOCUS;
      invalidate(tree, r);
      NMHDR header{};
      notify_parent(tree, r.has_focus ? NM_SETFOCUS : NM_KILLFOCUS, header);
      return 0;
    }
    case WM_ENABLE: invalidate(tree, r); return 0;
    case WM_SETFONT:
      r.font = reinterpret_cast<HFONT>(wparam);
      // Everything measured with the old font is renewed before scrolling: the line height and
      // each node's width, those in closed branches included.
      r.line_height = font_line_height(r.font);
      for (auto& [id, node] : r.nodes) measure(tree, r, *node);
      scroll_to(tree, r, r.top);
      if (lparam) invalidate(tree, r);
      return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(r.font);
    case WM_SETREDRAW:
      r.redraw = wparam != 0;
      if (r.redraw) InvalidateRect(tree, nullptr, TRUE);
      return 0;
    case WM_DESTROY:
      // Only the list the control made is destroyed. Lists set with TVM_SETIMAGELIST stay with the
      // application.
      if (r.own_state_images) ImageList_Destroy(r.own_state_images);
      r.own_state_images = nullptr;
      return 0;

    case TVM_INSERTITEMW:
      return reinterpret_cast<LRESULT>(
          insert_item(tree, r, reinterpret_cast<const TVINSERTSTRUCTW*>(lparam)));
    case TVM_DELETEITEM: return delete_item(tree, r, reinterpret_cast<HTREEITEM>(lparam));
    case TVM_GETITEMW: return get_item(r, reinterpret_cast<TVITEMW*>(lparam));
    case TVM_SETITEMW: return set_item(tree, r, reinterpret_cast<const TVITEMW*>(lparam));
    case TVM_GETNEXTITEM:
      return reinterpret_cast<LRESULT>(
          next_item(tree, r, static_cast<UINT>(wparam), reinterpret_cast<HTREEITEM>(lparam)));
    case TVM_EXPAND:
      // The last argument is false here, while taps and keys pass true, which keeps a request by
      // the program apart from a user action.
      return expand(tree, r, node_of(r, reinterpret_cast<HTREEITEM>(lparam)),
                    static_cast<UINT>(wparam), false)
                 ? TRUE
                 : FALSE;
    case TVM_SELECTITEM: {
      auto* item = reinterpret_cast<HTREEITEM>(lparam);
      TreeNode* node = node_of(r, item);
      // A null item passes, so the selection or the drop highlight can be cleared with it; a
      // handle that matches no node is refused.
      if (item && !node) return FALSE;
      switch (static_cast<UINT>(wparam)) {
        case TVGN_CARET: return select(tree, r, node, TVC_UNKNOWN) ? TRUE : FALSE;
        case TVGN_DROPHILITE:
          r.drop_highlight = node;
          invalidate(tree, r);
          return TRUE;
        case TVGN_FIRSTVISIBLE: {
          if (!node) return FALSE;
          // An item in a closed branch has no row to scroll to, so it is made visible first and
          // its row is looked up afterwards.
          ensure_visible(tree, r, node);
          scroll_to(tree, r, row_index_of(rows(r), node));
          return TRUE;
        }
        default: return FALSE;
      }
    }
    case TVM_GETITEMSTATE: {
      TreeNode* node = node_of(r, reinterpret_cast<HTREEITEM>(wparam));
      return node ? static_cast<LRESULT>(node->state & static_cast<UINT>(lparam)) : 0;
    }
    case TVM_HITTEST: {
      auto* info = reinterpret_cast<TVHITTESTINFO*>(lparam);
      if (!info) return 0;
      hit_test(tree, r, *info);
      return reinterpret_cast<LRESULT>(info->hItem);
    }
    case TVM_GETITEMRECT:
      return get_item_rect(tree, r, static_cast<BOOL>(wparam), reinterpret_cast<RECT*>(lparam));
    case TVM_SETIMAGELIST: {
      auto* images = reinterpret_cast<HIMAGELIST>(lparam);
      HIMAGELIST previous = nullptr;
      if (static_cast<int>(wparam) == TVSIL_NORMAL) {
        previous = r.images;
        r.images = images;
        r.image_size = size_of(images);
      } else if (static_cast<int>(wparam) == TVSIL_STATE) {
        // The answer is null while the control's own check boxes are in use, so the caller does
        // not receive a list that the control will destroy. TVM_GETIMAGELIST does return them.
        // Setting null goes back to them.
        previous = r.state_images;
        r.state_images = images;
        update_state_size(r);
      }
      scroll_to(tree, r, r.top);
      invalidate(tree, r);
      return reinterpret_cast<LRESULT>(previous);
    }
    case TVM_GETIMAGELIST:
      if (static_cast<int>(wparam) == TVSIL_NORMAL) return reinterpret_cast<LRESULT>(r.images);
      if (static_cast<int>(wparam) == TVSIL_STATE)
        return reinterpret_cast<LRESULT>(r.state_images ? r.state_images : r.own_state_images);
      return 0;
    // Counts every node, also those in closed branches, while TVM_GETVISIBLECOUNT tells how many
    // rows fit on a page.
    case TVM_GETCOUNT: return static_cast<LRESULT>(r.nodes.size());
    case TVM_GETVISIBLECOUNT: return rows_per_page(tree, r);
    case TVM_ENSUREVISIBLE: {
      TreeNode* node = node_of(r, reinterpret_cast<HTREEITEM>(lparam));
      if (!node) return FALSE;
      ensure_visible(tree, r, node);
      invalidate(tree, r);
      return TRUE;
    }
    case TVM_SORTCHILDREN: {
      auto* item = reinterpret_cast<HTREEITEM>(lparam);
      TreeNode* node = node_of(r, item);
      // Null and TVI_ROOT need no node of their own and are passed on; other handles must match
      // one.
      if (item && item != TVI_ROOT && !node) return FALSE;
      sort_children(tree, r, node);
      return TRUE;
    }
    case TVM_GETINDENT: return r.indent;
    case TVM_SETINDENT:
      // An indent below 10 is raised to 10, so asking for 4 stores 10.
      r.indent = std::max(static_cast<int>(wparam), 10);
      invalidate(tree, r);
      return 0;
    case TVM_GETITEMHEIGHT: return row_height(r);
    case TVM_SETITEMHEIGHT: {
      const int previous = row_height(r);
      // The height is read as a signed 16-bit value, so 0xFFFF means -1 and is stored as 0. The
      // caller gets back the row height that was in effect, not the stored field.
      r.item_height = static_cast<int>(static_cast<short>(LOWORD(wparam)));
      if (r.item_height < 0) r.item_height = 0;
      scroll_to(tree, r, r.top);
      invalidate(tree, r);
      return previous;
    }
    default: return DefWindowProcW(tree, message, wparam, lparam);
  }
}

}  // namespace

LRESULT tree_view_procedure(HWND tree, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_CREATE) {
    auto made = std::make_shared<TreeViewRecord>();
    made->font = default_control_font();
    made->line_height = font_line_height(made->font);
    if (!attach_record(tree, made)) return -1;
    // The record has to be attached and the font known before this point; a control created with
    // TVS_CHECKBOXES gets its images here, without waiting for a style change.
    apply_check_style(tree, *made);
    return 0;
  }
  auto record = record_of<TreeViewRecord>(tree);
  if (!record) return DefWindowProcW(tree, message, wparam, lparam);
  return on_message(tree, *record, message, wparam, lparam);
}

void describe_tree_view(const user::Window& tree, ControlState& state) {
  const TreeViewRecord* r = record_in<TreeViewRecord>(tree);
  if (!r) return;
  const auto shown = rows(*r);
  ListScrollBar bar;
  const gdi::Size client = tree.client_size();
  // With TVS_NOSCROLL the layout is asked for zero rows, so their number cannot call for a scroll
  // bar. The bar is a local one, which leaves the record untouched.
  const int count = (tree.style & TVS_NOSCROLL) ? 0 : static_cast<int>(shown.size());
  const RECT area = rows_area_for(*r, count, SIZE{client.width, client.height}, bar);
  const int height = row_height(*r);
  const bool on_screen = shown_on_screen(tree);
  // Stays -1 when nothing is selected or when the selected item lies in a closed branch, as only
  // open rows are listed.
  state.selected = -1;
  for (std::size_t i = 0; i < shown.size(); ++i) {
    const TreeNode& node = *shown[i].node;
    ListItemState out;
    out.text = node.text;
    out.depth = shown[i].depth;
    out.expanded = expanded(node);
    out.selected = r->caret == shown[i].node;
    out.focused = out.selected;
    out.state_image = state_image_of(node);
    out.image = r->images ? (out.selected ? node.selected_image : node.image) : -1;
    const int top = area.top + (static_cast<int>(i) - r->top) * height;
    // Only rows wholly inside the area get a rectangle: with rows 16 high and a bottom of 100, a
    // row at 90 would end at 106 and is listed without one.
    if (on_screen && static_cast<int>(i) >= r->top && top + height <= area.bottom) {
      // The image and label: a tap there chooses the item (the button and the box do not).
      const RowParts p = parts_of(*r, tree.style, node, shown[i].depth);
      out.left = p.image_left;
      out.top = top;
      // A long label is cut at the area's edge, so the rectangle does not reach beyond the rows.
      out.right = std::min<int>(p.label_right, area.right);
      out.bottom = top + height;
    }
    if (out.selected) state.selected = static_cast<int>(i);
    state.items.push_back(std::move(out));
  }
}

}  // namespace ppc::controls
