// The tree view's rows: which items are shown, where each part of a row sits (the button, the
// check box or state image, the image, the label), hit testing, scrolling and painting.
#include <algorithm>

#include "controls/CommonControl.h"
#include "controls/TreeView.h"

namespace ppc::controls::tree_view {

namespace {

// An odd size leaves a middle pixel for the plus sign to cross on, with 4 pixels on either side.
constexpr int kButtonSize = 9;

// Walks depth first with each parent ahead of its children, so a node's position in `out` is its
// row number. A collapsed node gets its own row, but its subtree is not visited.
void add_rows(const std::vector<TreeNode*>& nodes, int depth, std::vector<TreeRow>& out) {
  for (TreeNode* node : nodes) {
    out.push_back(TreeRow{node, depth});
    if (expanded(*node)) add_rows(node->children, depth + 1, out);
  }
}

DWORD style_of(HWND tree) { return static_cast<DWORD>(GetWindowLongW(tree, GWL_STYLE)); }

// Handles vertical and horizontal lines only: unless x0 equals x1, y1 is ignored. The ends may
// come in either order, and every second pixel is set, starting from the smaller coordinate.
void dotted_line(HDC dc, int x0, int y0, int x1, int y1, COLORREF colour) {
  if (x0 == x1) {
    for (int y = std::min(y0, y1); y <= std::max(y0, y1); y += 2) SetPixel(dc, x0, y, colour);
  } else {
    for (int x = std::min(x0, x1); x <= std::max(x0, x1); x += 2) SetPixel(dc, x, y0, colour);
  }
}

void paint_button(HDC dc, int cx, int cy, bool open) {
  const int half = kButtonSize / 2;
  // Right and bottom edges are exclusive, hence the extra 1: around cx 20 the box runs from 16 to
  // 25, 9 pixels wide. Filling it hides the tree lines already drawn beneath.
  RECT box{cx - half, cy - half, cx + half + 1, cy + half + 1};
  FillRect(dc, &box, GetSysColorBrush(COLOR_WINDOW));
  frame_rect(dc, box, GetSysColor(COLOR_BTNSHADOW));
  HGDIOBJ old_pen = SelectObject(dc, GetStockObject(BLACK_PEN));
  MoveToEx(dc, cx - 2, cy, nullptr);
  // LineTo leaves out its end point, so the bar covers cx - 2 to cx + 2. Only a closed item gets
  // the upright stroke that turns the minus into a plus.
  LineTo(dc, cx + 3, cy);
  if (!open) {
    MoveToEx(dc, cx, cy - 2, nullptr);
    LineTo(dc, cx, cy + 3);
  }
  SelectObject(dc, old_pen);
}

// Whether a later sibling follows `node`, so that the line at its level goes on down.
bool has_next_sibling(const TreeViewRecord& r, const TreeNode* node) {
  const std::vector<TreeNode*>& siblings = node->parent ? node->parent->children : r.roots;
  return !siblings.empty() && siblings.back() != node;
}

void paint_row(HWND tree, const TreeViewRecord& r, HDC dc, DWORD style, const TreeRow& row,
               const RECT& box) {
  const TreeNode& node = *row.node;
  const RowParts p = parts_of(r, style, node, row.depth);
  const int cy = (box.top + box.bottom) / 2;
  const COLORREF line = GetSysColor(COLOR_BTNSHADOW);
  const bool root_lines = (style & TVS_LINESATROOT) != 0;
  if ((style & TVS_HASLINES) && (row.depth > 0 || root_lines)) {
    const int cx = (p.button_left + p.button_right) / 2;
    dotted_line(dc, cx, cy, p.button_right, cy, line);
    const bool first_root = !node.parent && !r.roots.empty() && r.roots.front() == row.node;
    // The vertical line starts at the row's middle for the first root, which has nothing above it,
    // and ends there for a last sibling. Otherwise it spans the full row and joins up with its
    // neighbours.
    dotted_line(dc, cx, first_root ? cy : box.top, cx, has_next_sibling(r, &node) ? box.bottom : cy,
                line);
    // The lines of the levels above, where their branches go on below this row.
    int x = cx;
    // Each step up moves one indent left. With indent 19 and lines at the root, a depth 2 row has
    // its own line at 47, its parent's at 28 and its grandparent's at 9. An ancestor that is a
    // last sibling leaves its column blank.
    for (const TreeNode* a = node.parent; a; a = a->parent) {
      x -= r.indent;
      if ((a->parent || root_lines) && has_next_sibling(r, a))
        dotted_line(dc, x, box.top, x, box.bottom, line);
    }
  }
  if ((style & TVS_HASBUTTONS) && has_children(node) && (row.depth > 0 || root_lines))
    paint_button(dc, (p.button_left + p.button_right) / 2, cy, expanded(node));
  const int state = state_image_of(node);
  HIMAGELIST states = r.state_images ? r.state_images : r.own_state_images;
  // State images count from one and image lists from zero, so state 1 draws image 0. A list set by
  // the application takes precedence over the control's own boxes.
  if (states && state > 0)
    ImageList_Draw(states, state - 1, dc, p.state_left, cy - r.state_size.cy / 2, ILD_TRANSPARENT);
  // Without the focus, the highlight shows only with TVS_SHOWSELALWAYS, and then in the button
  // colours. The selected image below follows the caret alone, so it stays even when the highlight
  // is hidden.
  const bool selected = r.caret == row.node && (r.has_focus || (style & TVS_SHOWSELALWAYS));
  if (r.images) {
    const int image = r.caret == row.node ? node.selected_image : node.image;
    ImageList_Draw(r.images, image, dc, p.image_left, cy - r.image_size.cy / 2, ILD_TRANSPARENT);
  }
  RECT label{p.label_left, box.top, p.label_right, box.bottom};
  if (style & TVS_FULLROWSELECT) label.right = box.right;
  if (selected) {
    FillRect(dc, &label, GetSysColorBrush(r.has_focus ? COLOR_HIGHLIGHT : COLOR_BTNFACE));
    SetTextColor(dc, GetSysColor(r.has_focus ? COLOR_HIGHLIGHTTEXT : COLOR_BTNTEXT));
  } else {
    SetTextColor(dc, GetSysColor(IsWindowEnabled(tree) ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
  }
  // The inset of 2 uses half of the 4 spare pixels that parts_of adds to the text width, leaving 2
  // on the right.
  RECT text{label.left + 2, label.top, label.right, label.bottom};
  DrawTextW(dc, node.text.c_str(), static_cast<int>(node.text.size()), &text,
            DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}

}  // namespace

std::vector<TreeRow> rows(const TreeViewRecord& r) {
  std::vector<TreeRow> out;
  add_rows(r.roots, 0, out);
  return out;
}

// A linear search; -1 means the node has no row, as under a collapsed parent.
int row_index_of(const std::vector<TreeRow>& shown, const TreeNode* node) {
  for (std::size_t i = 0; i < shown.size(); ++i)
    if (shown[i].node == node) return static_cast<int>(i);
  return -1;
}

// A height set explicitly wins, even over taller images. Otherwise the tallest part decides: a
// line height of 13 gives 16, and a 16 pixel image raises that to 17.
int row_height(const TreeViewRecord& r) {
  if (r.item_height > 0) return r.item_height;
  int height = r.line_height + 3;
  height = std::max<int>(height, r.image_size.cy + 1);
  height = std::max<int>(height, r.state_size.cy + 1);
  return height;
}

RECT rows_area_for(const TreeViewRecord& r, int row_count, SIZE client, ListScrollBar& bar) {
  const RECT area{0, 0, client.cx, client.cy};
  // Only whole rows count: a client height of 100 with rows of 16 gives 6. The minimum of 1 covers
  // a window shorter than one row.
  const int per_page = std::max(1, static_cast<int>(client.cy) / row_height(r));
  bar.layout(area, row_count, per_page, r.top);
  return bar.rows_area();
}

// Besides returning the area, each call lays out r.scroll again from the current rows and client
// size. Code that reads or paints the bar depends on that having happened first.
RECT rows_area(HWND tree, TreeViewRecord& r) {
  RECT client{};
  GetClientRect(tree, &client);
  // TVS_NOSCROLL reports zero rows to the bar, whatever the tree holds.
  const int count = (style_of(tree) & TVS_NOSCROLL) ? 0 : static_cast<int>(rows(r).size());
  return rows_area_for(r, count, SIZE{client.right, client.bottom}, r.scroll);
}

int rows_per_page(HWND tree, TreeViewRecord& r) {
  const RECT area = rows_area(tree, r);
  return std::max(1, static_cast<int>(area.bottom - area.top) / row_height(r));
}

// paint_row and hit_test both take their positions from here, so what is drawn and what responds
// to a tap agree. With indent 19, lines at the root and depth 1, the button spans 19 to 38; a 16
// pixel state image moves the next part to 54, and a 16 pixel image puts the label at 73.
RowParts parts_of(const TreeViewRecord& r, DWORD style, const TreeNode& node, int depth) {
  RowParts p{};
  const bool root_column = (style & (TVS_LINESATROOT)) != 0;
  int x = (depth + (root_column ? 1 : 0)) * r.indent;
  p.button_left = x - r.indent;
  p.button_right = x;
  // A root item without TVS_LINESATROOT has no button column. The empty range 0 to 0 keeps
  // hit_test from finding a button there.
  if (p.button_left < 0) p.button_left = p.button_right = 0;
  p.state_left = x;
  const bool has_states = r.state_images || r.own_state_images;
  // Only an item that has a state image gives up the width, so a sibling without one has its image
  // and label further left.
  if (has_states && state_image_of(node) > 0) x += r.state_size.cx;
  p.state_right = x;
  p.image_left = x;
  if (r.images) x += r.image_size.cx + 3;
  p.image_right = x;
  p.label_left = x;
  p.label_right = x + node.text_width + 4;
  return p;
}

void hit_test(HWND tree, TreeViewRecord& r, TVHITTESTINFO& info) {
  info.hItem = nullptr;
  const RECT area = rows_area(tree, r);
  const POINT at = info.pt;
  info.flags = 0;
  // Outside the rows area the flags can combine, such as above and to the left, and hItem stays
  // null.
  if (at.y < area.top) info.flags |= TVHT_ABOVE;
  if (at.y >= area.bottom) info.flags |= TVHT_BELOW;
  if (at.x < area.left) info.flags |= TVHT_TOLEFT;
  if (at.x >= area.right) info.flags |= TVHT_TORIGHT;
  if (info.flags) return;
  const auto shown = rows(r);
  // With rows of 16 and r.top at 3, a point 40 pixels down falls in row 3 + 2 = 5.
  const int index = r.top + static_cast<int>(at.y - area.top) / row_height(r);
  if (index >= static_cast<int>(shown.size())) {
    info.flags = TVHT_NOWHERE;
    return;
  }
  const TreeRow& row = shown[static_cast<std::size_t>(index)];
  const DWORD style = style_of(tree);
  const RowParts p = parts_of(r, style, *row.node, row.depth);
  info.hItem = handle_of(row.node);
  // The parts are tested from left to right, so each later test needs only a right edge. A button
  // column without a visible button falls through to TVHT_ONITEMINDENT.
  if (at.x >= p.button_left && at.x < p.button_right && has_children(*row.node) &&
      (style & TVS_HASBUTTONS)) {
    info.flags = TVHT_ONITEMBUTTON;
  } else if (at.x < p.state_left) {
    info.flags = TVHT_ONITEMINDENT;
  } else if (at.x < p.state_right) {
    info.flags = TVHT_ONITEMSTATEICON;
  } else if (at.x < p.image_right && at.x >= p.image_left && r.images) {
    info.flags = TVHT_ONITEMICON;
  } else if (at.x < p.label_right) {
    info.flags = TVHT_ONITEMLABEL;
  } else {
    info.flags = TVHT_ONITEMRIGHT;
  }
}

void ensure_visible(HWND tree, TreeViewRecord& r, TreeNode* node) {
  if (!node) return;
  // The parents open before the rows are listed, since otherwise the node might have no index. No
  // expand notifications are sent for them.
  for (TreeNode* p = node->parent; p; p = p->parent) p->state |= TVIS_EXPANDED | TVIS_EXPANDEDONCE;
  const int index = row_index_of(rows(r), node);
  const int page = rows_per_page(tree, r);
  if (index < r.top) {
    scroll_to(tree, r, index);
  } else if (index >= r.top + page) {
    // Puts the node on the last whole row: with 6 rows to a page, index 10 makes row 5 the first
    // one shown.
    scroll_to(tree, r, index - page + 1);
  }
}

void scroll_to(HWND tree, TreeViewRecord& r, int top) {
  // Called for its effect on r.scroll, so that last_first() reflects the present row count.
  rows_area(tree, r);
  const int clamped = std::clamp(top, 0, r.scroll.last_first());
  // An unchanged position causes no repaint, so callers that altered the rows call invalidate
  // themselves.
  if (clamped == r.top) return;
  r.top = clamped;
  invalidate(tree, r);
}

void invalidate(HWND tree, const TreeViewRecord& r) {
  if (r.redraw) InvalidateRect(tree, nullptr, TRUE);
}

void paint(HWND tree, TreeViewRecord& r) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(tree, &ps);
  if (!dc) return;
  RECT client{};
  GetClientRect(tree, &client);
  FillRect(dc, &client, GetSysColorBrush(COLOR_WINDOW));
  // Has to precede the bar's painting, because this call lays the bar out.
  const RECT area = rows_area(tree, r);
  r.scroll.paint(dc);
  const DWORD style = style_of(tree);
  {
    SelectedFont selected(dc, r.font);
    SetBkMode(dc, TRANSPARENT);
    // Keeps long labels and a partly shown last row inside the rows area. The bar is painted
    // before the clip is set.
    IntersectClipRect(dc, area.left, area.top, area.right, area.bottom);
    const auto shown = rows(r);
    const int height = row_height(r);
    for (int i = r.top; i < static_cast<int>(shown.size()); ++i) {
      const int y = area.top + (i - r.top) * height;
      // Stops only at rows that start below the area, so a row cut off by the bottom edge is still
      // drawn, although rows_per_page does not count it.
      if (y >= area.bottom) break;
      paint_row(tree, r, dc, style, shown[static_cast<std::size_t>(i)],
                RECT{area.left, y, area.right, y + height});
    }
  }
  EndPaint(tree, &ps);
}

// The caller owns the returned list; null means it could not be created.
HIMAGELIST make_check_boxes() {
  constexpr int kSize = 16;
  HIMAGELIST boxes = ImageList_Create(kSize, kSize, ILC_MASK | ILC_COLOR, 2, 0);
  if (!boxes) return nullptr;
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  const COLORREF transparent = RGB(255, 0, 255);
  for (int ticked = 0; ticked < 2; ++ticked) {
    // Made from the screen's context, because a new memory context holds a monochrome bitmap and a
    // bitmap compatible with it would have no colours.
    HBITMAP bitmap = CreateCompatibleBitmap(screen, kSize, kSize);
    HGDIOBJ old = SelectObject(memory, bitmap);
    HBRUSH clear = CreateSolidBrush(transparent);
    RECT all{0, 0, kSize, kSize};
    FillRect(memory, &all, clear);
    DeleteObject(clear);
    RECT box{2, 2, 15, 15};
    FillRect(memory, &box, GetSysColorBrush(COLOR_WINDOW));
    frame_rect(memory, box, GetSysColor(COLOR_WINDOWTEXT));
    if (ticked) {
      HGDIOBJ old_pen = SelectObject(memory, GetStockObject(BLACK_PEN));
      // Two strokes one pixel apart thicken the tick, which goes from (5, 8) down to (7, 10) and
      // up towards (12, 5).
      for (int dy = 0; dy < 2; ++dy) {
        MoveToEx(memory, 5, 8 + dy, nullptr);
        LineTo(memory, 7, 10 + dy);
        LineTo(memory, 12, 5 + dy);
      }
      SelectObject(memory, old_pen);
    }
    // The bitmap must leave the memory context before the image list can use it.
    // ImageList_AddMasked copies the pixels, so the bitmap is deleted afterwards.
    SelectObject(memory, old);
    ImageList_AddMasked(boxes, bitmap, transparent);
    DeleteObject(bitmap);
  }
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  return boxes;
}

}  // namespace ppc::controls::tree_view
