// The tree view control ("SysTreeView32"): items in a hierarchy, of which the shown ones (those
// whose parents are all expanded) make the rows. The record owns every item; an item's handle
// (HTREEITEM) is its serial number, so a handle of a deleted item names nothing. The procedure
// (TreeView.cpp) dispatches to the item operations (TreeViewItems.cpp) and the rows, painting
// and hit testing (TreeViewView.cpp).
//
// Implemented: TVM_INSERTITEM (TVI_FIRST, TVI_LAST, TVI_SORT, after a sibling), TVM_DELETEITEM
// (TVI_ROOT: all), TVM_GETITEM/SETITEM (text, images, data word, state, children), TVM_GETNEXTITEM
// (root, next, previous, parent, child, first visible, next and previous visible, last visible,
// caret, drop highlight), TVM_EXPAND, TVM_SELECTITEM, TVM_GETITEMSTATE, TVM_HITTEST,
// TVM_GETITEMRECT, TVM_SETIMAGELIST/GETIMAGELIST (normal, state), TVM_GETCOUNT,
// TVM_GETVISIBLECOUNT, TVM_ENSUREVISIBLE, TVM_SORTCHILDREN, TVM_SET/GETINDENT,
// TVM_SET/GETITEMHEIGHT; TVS_HASBUTTONS, TVS_HASLINES, TVS_LINESATROOT, TVS_CHECKBOXES (the
// control's own box images, a tap on a box ticks it), TVS_SINGLEEXPAND, TVS_SHOWSELALWAYS,
// TVS_FULLROWSELECT; TVN_SELCHANGING/SELCHANGED, TVN_ITEMEXPANDING/ITEMEXPANDED (for the
// stylus and keys; TVM_EXPAND sends neither, as on the platform), TVN_DELETEITEM, TVN_KEYDOWN,
// NM_CLICK, NM_DBLCLK (a double tap toggles the item unless the parent answers non-zero),
// NM_RETURN; the stylus, the keys (up, down, left, right, home, end, space on a box) and a scroll
// bar when the rows do not fit; WM_SETFONT/WM_GETFONT.
// Not yet: label editing, drag and drop, text and image callbacks, tool tips, horizontal
// scrolling, insert marks, custom colours.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "controls/ControlState.h"
#include "controls/ListScrollBar.h"
#include "ppc/treeview.h"
#include "ppc/user.h"
#include "user/Window.h"

namespace ppc::controls {

inline constexpr char16_t kTreeViewClass[] = u"SysTreeView32";

struct TreeNode {
  std::uintptr_t id = 0;
  TreeNode* parent = nullptr;  // null for a top-level item
  std::vector<TreeNode*> children;
  std::u16string text;
  int image = 0;
  int selected_image = 0;
  UINT state = 0;         // TVIS_ bits with the state image in the top four bits
  int children_flag = 0;  // cChildren: 1 or I_CHILDRENCALLBACK claim children before any exist
  LPARAM data = 0;
  int text_width = 0;  // measured with the control's font
};

struct TreeRow {
  TreeNode* node;
  int depth;
};

struct TreeViewRecord : user::ControlRecord {
  std::map<std::uintptr_t, std::unique_ptr<TreeNode>> nodes;
  std::vector<TreeNode*> roots;
  std::uintptr_t next_id = 1;
  TreeNode* caret = nullptr;
  TreeNode* drop_highlight = nullptr;
  HIMAGELIST images = nullptr;
  HIMAGELIST state_images = nullptr;
  HIMAGELIST own_state_images = nullptr;  // the check boxes, made by the control
  SIZE image_size{0, 0};
  SIZE state_size{0, 0};
  HFONT font = nullptr;
  int line_height = 13;
  int item_height = 0;  // 0: from the font and images
  int indent = 19;
  int top = 0;  // the first row shown
  bool has_focus = false;
  bool redraw = true;
  bool pressed_in_bar = false;
  // The item the last tap opened through TVS_SINGLEEXPAND, so that the second tap of a double
  // tap leaves it open instead of closing it again.
  std::uintptr_t opened_by_tap = 0;
  ListScrollBar scroll;
};

LRESULT tree_view_procedure(HWND tree, UINT message, WPARAM wparam, LPARAM lparam);
void describe_tree_view(const user::Window& tree, ControlState& state);

namespace tree_view {

HTREEITEM handle_of(const TreeNode* node);
TreeNode* node_of(const TreeViewRecord& r, HTREEITEM item);
bool has_children(const TreeNode& node);
bool expanded(const TreeNode& node);
int state_image_of(const TreeNode& node);

// Items (TreeViewItems.cpp).
HTREEITEM insert_item(HWND tree, TreeViewRecord& r, const TVINSERTSTRUCTW* insert);
BOOL delete_item(HWND tree, TreeViewRecord& r, HTREEITEM item);
BOOL get_item(const TreeViewRecord& r, TVITEMW* item);
BOOL set_item(HWND tree, TreeViewRecord& r, const TVITEMW* item);
HTREEITEM next_item(HWND tree, TreeViewRecord& r, UINT relation, HTREEITEM item);
// Expands, collapses or toggles; `notify` sends TVN_ITEMEXPANDING/ED (user actions). Returns
// whether anything changed.
bool expand(HWND tree, TreeViewRecord& r, TreeNode* node, UINT action, bool notify);
// Makes `node` the caret with TVN_SELCHANGING / TVN_SELCHANGED (`how` a TVC_ cause). False
// when the parent refused.
bool select(HWND tree, TreeViewRecord& r, TreeNode* node, UINT how);
void sort_children(HWND tree, TreeViewRecord& r, TreeNode* parent);
void measure(HWND tree, TreeViewRecord& r, TreeNode& node);

// Rows, geometry and painting (TreeViewView.cpp), in client coordinates.
std::vector<TreeRow> rows(const TreeViewRecord& r);
int row_height(const TreeViewRecord& r);
RECT rows_area_for(const TreeViewRecord& r, int row_count, SIZE client, ListScrollBar& bar);
RECT rows_area(HWND tree, TreeViewRecord& r);
int rows_per_page(HWND tree, TreeViewRecord& r);
// Where an item at `depth` puts its button, state image, image and label.
struct RowParts {
  int button_left, button_right;
  int state_left, state_right;
  int image_left, image_right;
  int label_left, label_right;
};
RowParts parts_of(const TreeViewRecord& r, DWORD style, const TreeNode& node, int depth);
int row_index_of(const std::vector<TreeRow>& shown, const TreeNode* node);
void hit_test(HWND tree, TreeViewRecord& r, TVHITTESTINFO& info);
void ensure_visible(HWND tree, TreeViewRecord& r, TreeNode* node);
void scroll_to(HWND tree, TreeViewRecord& r, int top);
void invalidate(HWND tree, const TreeViewRecord& r);
void paint(HWND tree, TreeViewRecord& r);
// The check boxes TVS_CHECKBOXES shows: image 0 unticked, image 1 ticked.
HIMAGELIST make_check_boxes();

}  // namespace tree_view

}  // namespace ppc::controls
