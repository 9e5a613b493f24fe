// The tree view's items: inserting in order or sorted, deleting branches, reading and changing
// items, walking the tree, expanding and collapsing, and moving the selection, with the TVN_
// notifications each user action sends.
#include <algorithm>

#include "controls/CommonControl.h"
#include "controls/TreeView.h"

namespace ppc::controls::tree_view {

namespace {

// Returns the live list itself, so callers insert, erase and sort directly in the tree. A null
// parent stands for the top level.
std::vector<TreeNode*>& siblings_of(TreeViewRecord& r, TreeNode* parent) {
  return parent ? parent->children : r.roots;
}

// Starts at the parent of `node`, so an item does not count as its own ancestor, and a null `node`
// gives false. delete_item therefore compares the branch's top item separately.
bool is_ancestor(const TreeNode* ancestor, const TreeNode* node) {
  for (const TreeNode* n = node ? node->parent : nullptr; n; n = n->parent)
    if (n == ancestor) return true;
  return false;
}

// For a null node the mask is still set, but hItem is null and the remaining fields keep the zeros
// notify_tree gave them. The text is left out of the mask, so a parent that wants it has to ask by
// handle.
void fill_item(const TreeNode* node, TVITEMW& item) {
  item.mask = TVIF_HANDLE | TVIF_PARAM | TVIF_STATE | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
  item.hItem = handle_of(node);
  if (!node) return;
  item.lParam = node->data;
  item.state = node->state;
  item.stateMask = 0xFFFFFFFFu;
  item.iImage = node->image;
  item.iSelectedImage = node->selected_image;
}

// Returns the parent's answer: non-zero refuses the action for TVN_SELCHANGING and
// TVN_ITEMEXPANDING, and callers drop it for the other codes. The parent may delete items during
// the call, which is why select and expand look ids up again afterwards.
LRESULT notify_tree(HWND tree, UINT code, UINT action, const TreeNode* old_node,
                    const TreeNode* new_node) {
  NMTREEVIEWW nm{};
  nm.action = action;
  fill_item(old_node, nm.itemOld);
  fill_item(new_node, nm.itemNew);
  return notify_parent(tree, code, nm.hdr);
}

// Collects a branch, children before their parent.
void post_order(TreeNode* node, std::vector<TreeNode*>& out) {
  for (TreeNode* child : node->children) post_order(child, out);
  out.push_back(node);
}

}  // namespace

HTREEITEM handle_of(const TreeNode* node) {
  return node ? reinterpret_cast<HTREEITEM>(node->id) : nullptr;
}

// The handle is looked up as a number and not dereferenced, so a stale one gives nullptr. Ids
// start at 1, so a null handle matches no item either.
TreeNode* node_of(const TreeViewRecord& r, HTREEITEM item) {
  auto it = r.nodes.find(reinterpret_cast<std::uintptr_t>(item));
  return it == r.nodes.end() ? nullptr : it->second.get();
}

// A claim in children_flag is enough, so an item can show a button and be expanded before its
// children are inserted.
bool has_children(const TreeNode& node) {
  return !node.children.empty() || node.children_flag == 1 ||
         node.children_flag == I_CHILDRENCALLBACK;
}

bool expanded(const TreeNode& node) { return (node.state & TVIS_EXPANDED) != 0; }

int state_image_of(const TreeNode& node) {
  // The index sits in bits 12 to 15 and counts from one: a state of 0x2000 gives 2, and 0 means
  // the item has no state image.
  return static_cast<int>((node.state & TVIS_STATEIMAGEMASK) >> 12);
}

// Caches the label width so that parts_of can lay out a row without a device context. It has to
// run again whenever the text or the font changes, or the hit area and the highlight no longer fit
// the label.
void measure(HWND tree, TreeViewRecord& r, TreeNode& node) {
  HDC dc = GetDC(tree);
  SIZE size{};
  {
    // The inner scope destroys the SelectedFont while the device context is still held; ReleaseDC
    // comes after it.
    SelectedFont selected(dc, r.font);
    GetTextExtentPoint32W(dc, node.text.c_str(), static_cast<int>(node.text.size()), &size);
  }
  ReleaseDC(tree, dc);
  node.text_width = size.cx;
}

HTREEITEM insert_item(HWND tree, TreeViewRecord& r, const TVINSERTSTRUCTW* insert) {
  if (!insert) return nullptr;
  TreeNode* parent = nullptr;
  // Null and TVI_ROOT both mean the top level. Any other handle must name a living item, and the
  // insertion fails before anything is allocated if it does not.
  if (insert->hParent && insert->hParent != TVI_ROOT) {
    parent = node_of(r, insert->hParent);
    if (!parent) return nullptr;
  }
  auto made = std::make_unique<TreeNode>();
  TreeNode* node = made.get();
  node->id = r.next_id++;
  node->parent = parent;
  const TVITEMW& item = insert->item;
  if (item.mask & TVIF_TEXT) node->text = text_from(item.pszText);
  if (item.mask & TVIF_IMAGE) node->image = item.iImage;
  if (item.mask & TVIF_SELECTEDIMAGE) node->selected_image = item.iSelectedImage;
  if (item.mask & TVIF_PARAM) node->data = item.lParam;
  if (item.mask & TVIF_CHILDREN) node->children_flag = item.cChildren;
  const DWORD style = static_cast<DWORD>(GetWindowLongW(tree, GWL_STYLE));
  // With check boxes every new item starts unticked.
  if (style & TVS_CHECKBOXES) node->state = 1u << 12;
  // Only the bits in stateMask replace the defaults, so a caller that passes the state image bits
  // overrides the unticked box. TVIS_SELECTED is dropped because that bit has to agree with
  // r.caret, which select maintains.
  if (item.mask & TVIF_STATE)
    node->state = (node->state & ~item.stateMask) |
                  (item.state & item.stateMask & ~static_cast<UINT>(TVIS_SELECTED));

  std::vector<TreeNode*>& siblings = siblings_of(r, parent);
  // The end of the list is the default place: TVI_LAST, a null hInsertAfter and a handle that is
  // not among these siblings all leave it unchanged.
  std::size_t at = siblings.size();
  if (insert->hInsertAfter == TVI_FIRST) {
    at = 0;
  } else if (insert->hInsertAfter == TVI_SORT) {
    // Stops at the first sibling that sorts after the new text, so equal texts keep their order of
    // insertion: "b" put into "a", "b", "c" lands at index 2. The result is sorted only if the
    // siblings already were.
    at = 0;
    while (at < siblings.size() && compare_folded(siblings[at]->text, node->text) <= 0) ++at;
  } else if (insert->hInsertAfter != TVI_LAST && insert->hInsertAfter) {
    TreeNode* after = node_of(r, insert->hInsertAfter);
    auto it = std::find(siblings.begin(), siblings.end(), after);
    if (it != siblings.end()) at = static_cast<std::size_t>(it - siblings.begin()) + 1;
  }
  siblings.insert(siblings.begin() + static_cast<std::ptrdiff_t>(at), node);
  // The map takes ownership here. The sibling lists, the caret and the parent links hold plain
  // pointers, which stay valid until the map entry is erased.
  r.nodes.emplace(node->id, std::move(made));
  measure(tree, r, *node);
  invalidate(tree, r);
  return handle_of(node);
}

// Works in three passes: move the selection out of the branch, announce each doomed item, then
// unlink and free them. An unknown handle fails, while clearing an empty tree succeeds.
BOOL delete_item(HWND tree, TreeViewRecord& r, HTREEITEM item) {
  std::vector<TreeNode*> doomed;
  if (!item || item == TVI_ROOT) {
    for (TreeNode* root : r.roots) post_order(root, doomed);
  } else {
    TreeNode* node = node_of(r, item);
    if (!node) return FALSE;
    post_order(node, doomed);
  }
  if (doomed.empty()) return TRUE;
  // In post order the branch's own item comes last. When everything is deleted this is merely the
  // last root, so the heir search below is skipped.
  TreeNode* top = doomed.back();
  const bool everything = !item || item == TVI_ROOT;
  // The selection leaves the branch first: to the next sibling, the previous one, or the parent.
  if (!everything && r.caret && (r.caret == top || is_ancestor(top, r.caret))) {
    std::vector<TreeNode*>& siblings = siblings_of(r, top->parent);
    auto it = std::find(siblings.begin(), siblings.end(), top);
    TreeNode* heir = top->parent;
    if (it != siblings.end() && it + 1 != siblings.end()) {
      heir = *(it + 1);
    } else if (it != siblings.begin() && it != siblings.end()) {
      heir = *(it - 1);
    }
    // The parent can refuse the heir, but the old caret cannot stay on an item about to be freed.
    // The selection is then dropped without a TVN_SELCHANGED.
    if (!select(tree, r, heir, TVC_UNKNOWN)) {
      if (r.caret) r.caret->state &= ~static_cast<UINT>(TVIS_SELECTED);
      r.caret = nullptr;
    }
  }
  for (TreeNode* node : doomed) notify_tree(tree, TVN_DELETEITEM, 0, node, nullptr);
  // The notifications may have changed the tree; only nodes still there go.
  for (TreeNode* node : doomed) {
    auto it = r.nodes.find(node->id);
    if (it == r.nodes.end()) continue;
    // Clears the pointers before the node is freed. When the whole tree goes, this is where the
    // caret is reset, since no heir was chosen.
    if (r.caret == node) r.caret = nullptr;
    if (r.drop_highlight == node) r.drop_highlight = nullptr;
    // Children come before their parent in `doomed`, so this loop has not yet freed node->parent
    // when its child list is edited.
    std::vector<TreeNode*>& siblings = siblings_of(r, node->parent);
    siblings.erase(std::remove(siblings.begin(), siblings.end(), node), siblings.end());
    r.nodes.erase(it);
  }
  // Fewer rows may leave r.top past the last valid position; passing the same value again clamps
  // it.
  scroll_to(tree, r, r.top);
  invalidate(tree, r);
  return TRUE;
}

BOOL get_item(const TreeViewRecord& r, TVITEMW* item) {
  if (!item) return FALSE;
  const TreeNode* node = node_of(r, item->hItem);
  if (!node) return FALSE;
  if (item->mask & TVIF_TEXT) copy_text(node->text, item->pszText, item->cchTextMax);
  if (item->mask & TVIF_IMAGE) item->iImage = node->image;
  if (item->mask & TVIF_SELECTEDIMAGE) item->iSelectedImage = node->selected_image;
  if (item->mask & TVIF_PARAM) item->lParam = node->data;
  // A zero stateMask is read as a request for all the state bits.
  if (item->mask & TVIF_STATE)
    item->state = node->state & (item->stateMask ? item->stateMask : ~0u);
  if (item->mask & TVIF_CHILDREN) {
    // Real children win over the stored flag: an item inserted with cChildren 0 still reports 1
    // once it has a child.
    item->cChildren = !node->children.empty() ? 1 : node->children_flag;
  }
  return TRUE;
}

BOOL set_item(HWND tree, TreeViewRecord& r, const TVITEMW* item) {
  if (!item) return FALSE;
  TreeNode* node = node_of(r, item->hItem);
  if (!node) return FALSE;
  if (item->mask & TVIF_TEXT) {
    node->text = text_from(item->pszText);
    measure(tree, r, *node);
  }
  if (item->mask & TVIF_IMAGE) node->image = item->iImage;
  if (item->mask & TVIF_SELECTEDIMAGE) node->selected_image = item->iSelectedImage;
  if (item->mask & TVIF_PARAM) node->data = item->lParam;
  if (item->mask & TVIF_CHILDREN) node->children_flag = item->cChildren;
  if (item->mask & TVIF_STATE) {
    // Selection goes through TVM_SELECTITEM; the other bits are taken as they are.
    const UINT mask = item->stateMask & ~static_cast<UINT>(TVIS_SELECTED);
    node->state = (node->state & ~mask) | (item->state & mask);
    // Clearing TVIS_EXPANDED this way closes the branch without the expand notifications. A caret
    // below it would be hidden, so it is moved to this item, which does send the selection
    // notifications.
    if (!expanded(*node) && r.caret && is_ancestor(node, r.caret))
      select(tree, r, node, TVC_UNKNOWN);
  }
  scroll_to(tree, r, r.top);
  invalidate(tree, r);
  return TRUE;
}

HTREEITEM next_item(HWND tree, TreeViewRecord& r, UINT relation, HTREEITEM item) {
  TreeNode* node = node_of(r, item);
  // These relations concern the whole tree and ignore `item`, so they are answered before the null
  // check that the relative ones need.
  switch (relation) {
    case TVGN_ROOT: return r.roots.empty() ? nullptr : handle_of(r.roots.front());
    case TVGN_CARET: return handle_of(r.caret);
    case TVGN_DROPHILITE: return handle_of(r.drop_highlight);
    case TVGN_FIRSTVISIBLE: {
      const auto shown = rows(r);
      return r.top < static_cast<int>(shown.size())
                 ? handle_of(shown[static_cast<std::size_t>(r.top)].node)
                 : nullptr;
    }
    case TVGN_LASTVISIBLE: {
      const auto shown = rows(r);
      // This is the last row of the expanded tree, even when it lies below the bottom of the
      // window.
      return shown.empty() ? nullptr : handle_of(shown.back().node);
    }
    default: break;
  }
  if (!node) return nullptr;
  switch (relation) {
    case TVGN_PARENT: return handle_of(node->parent);
    case TVGN_CHILD: return node->children.empty() ? nullptr : handle_of(node->children.front());
    case TVGN_NEXT:
    case TVGN_PREVIOUS: {
      std::vector<TreeNode*>& siblings = siblings_of(r, node->parent);
      auto it = std::find(siblings.begin(), siblings.end(), node);
      if (it == siblings.end()) return nullptr;
      if (relation == TVGN_NEXT) return it + 1 == siblings.end() ? nullptr : handle_of(*(it + 1));
      return it == siblings.begin() ? nullptr : handle_of(*(it - 1));
    }
    case TVGN_NEXTVISIBLE:
    case TVGN_PREVIOUSVISIBLE: {
      const auto shown = rows(r);
      // An item inside a collapsed branch has no row, so it has no visible neighbours.
      const int index = row_index_of(shown, node);
      if (index < 0) return nullptr;
      const int next = relation == TVGN_NEXTVISIBLE ? index + 1 : index - 1;
      if (next < 0 || next >= static_cast<int>(shown.size())) return nullptr;
      return handle_of(shown[static_cast<std::size_t>(next)].node);
    }
    default: (void)tree; return nullptr;
  }
}

bool expand(HWND tree, TreeViewRecord& r, TreeNode* node, UINT action, bool notify) {
  if (!node) return false;
  // TVE_COLLAPSE is 1, TVE_EXPAND 2 and TVE_TOGGLE 3, so the mask keeps the verb and drops other
  // flags. With neither bit set, `open` keeps its value and the call returns false.
  const UINT kind = action & TVE_TOGGLE;
  bool open = expanded(*node);
  if (kind == TVE_EXPAND) open = true;
  if (kind == TVE_COLLAPSE) open = false;
  if (kind == TVE_TOGGLE) open = !open;
  if (open && !has_children(*node)) return false;
  if (open == expanded(*node)) return false;
  const UINT what = open ? TVE_EXPAND : TVE_COLLAPSE;
  const std::uintptr_t id = node->id;
  // The change is made only after the parent agrees. The id is saved beforehand because the node
  // may be gone when the call returns.
  if (notify && notify_tree(tree, TVN_ITEMEXPANDING, what, nullptr, node)) return false;
  if (!r.nodes.count(id)) return false;
  if (open) {
    // TVIS_EXPANDEDONCE is not cleared on collapse, so it records that the item has been open
    // before.
    node->state |= TVIS_EXPANDED | TVIS_EXPANDEDONCE;
  } else {
    node->state &= ~static_cast<UINT>(TVIS_EXPANDED);
    // A selection inside the closed branch moves up to the branch.
    if (r.caret && is_ancestor(node, r.caret)) select(tree, r, node, TVC_UNKNOWN);
  }
  scroll_to(tree, r, r.top);
  invalidate(tree, r);
  // The select call above may have run parent code too, so the id is checked a second time.
  if (notify && r.nodes.count(id)) notify_tree(tree, TVN_ITEMEXPANDED, what, nullptr, node);
  return true;
}

// A null `node` clears the selection. Choosing the current caret succeeds at once and sends
// nothing.
bool select(HWND tree, TreeViewRecord& r, TreeNode* node, UINT how) {
  if (node == r.caret) return true;
  TreeNode* old = r.caret;
  const std::uintptr_t old_id = old ? old->id : 0;
  const std::uintptr_t new_id = node ? node->id : 0;
  if (notify_tree(tree, TVN_SELCHANGING, how, old, node)) return false;
  // The parent may have deleted either item meanwhile.
  if (node && !r.nodes.count(new_id)) return false;
  // If the old item was deleted during TVN_SELCHANGING this becomes null, and TVN_SELCHANGED then
  // carries an empty itemOld instead of a dangling pointer.
  old = old_id ? node_of(r, reinterpret_cast<HTREEITEM>(old_id)) : nullptr;
  if (r.caret) r.caret->state &= ~static_cast<UINT>(TVIS_SELECTED);
  r.caret = node;
  if (node) {
    node->state |= TVIS_SELECTED;
    // The new selection is shown: every parent opens.
    for (TreeNode* p = node->parent; p; p = p->parent)
      p->state |= TVIS_EXPANDED | TVIS_EXPANDEDONCE;
    ensure_visible(tree, r, node);
  }
  invalidate(tree, r);
  // Sent last, so a parent that queries the control from its handler already sees the new caret,
  // state bits and scroll position.
  notify_tree(tree, TVN_SELCHANGED, how, old, node);
  return true;
}

// Sorts one level only and leaves grandchildren as they are; a null parent sorts the top level.
// Only the pointers in the list move, so handles and the caret stay valid, and the stable sort
// keeps equal texts in their present order.
void sort_children(HWND tree, TreeViewRecord& r, TreeNode* parent) {
  std::vector<TreeNode*>& siblings = siblings_of(r, parent);
  std::stable_sort(siblings.begin(), siblings.end(), [](const TreeNode* a, const TreeNode* b) {
    return compare_folded(a->text, b->text) < 0;
  });
  invalidate(tree, r);
}

}  // namespace ppc::controls::tree_view
