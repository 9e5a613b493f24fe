// The list view's geometry (header, rows, the parts of a row, hit testing, scrolling) and its
// painting. A row is laid out left to right: the state image, the small image, the label in the
// first column, then one cell per further column.
#include <algorithm>

#include "controls/CommonControl.h"
#include "controls/ListView.h"

namespace ppc::controls::list_view {

namespace {

// Inset before the first piece of a row, and on both sides of any text that draw_text draws.
constexpr int kLabelMargin = 2;

// Both conditions must hold, so a list without columns has no header whatever its style.
bool has_header(DWORD style, const ListViewRecord& r) {
  return !(style & LVS_NOCOLUMNHEADER) && !r.columns.empty();
}

DWORD style_of(HWND list) { return static_cast<DWORD>(GetWindowLongW(list, GWL_STYLE)); }

// Where the first column's pieces sit in a row starting at `left`.
struct RowParts {
  int state_left, state_right;  // empty when there is no state image list
  int image_left, image_right;  // empty when there is no small image list
  int label_left, label_right;  // to the first column's right edge
};

// Without columns the client width stands in, so the label can run to the list's right edge.
int first_column_width(HWND list, const ListViewRecord& r) {
  if (!r.columns.empty()) return r.columns.front().width;
  RECT client{};
  GetClientRect(list, &client);
  return client.right - client.left;
}

// Walks rightwards, each piece starting where the last one ended. With left 0, 16 pixel wide state
// and small images and a 100 pixel first column, the state image spans 2 to 18, the small image 18
// to 36 with its gap of 2, and the label 36 to 100. Painting, hit testing and get_item_rect share
// this result, so a change here moves all three together.
RowParts parts_of(HWND list, const ListViewRecord& r, int left) {
  RowParts p{};
  int x = left + kLabelMargin;
  p.state_left = x;
  if (r.state_images) x += r.state_size.cx;
  p.state_right = x;
  p.image_left = x;
  if (r.small_images) x += r.small_size.cx + 2;
  p.image_right = x;
  p.label_left = x;
  // A first column narrower than its images gives an empty label, not one of negative width: at 20
  // pixels in the same row, the label is 36 to 36.
  p.label_right = std::max(x, left + first_column_width(list, r));
  return p;
}

COLORREF colour_or(COLORREF colour, int system_colour) {
  return colour == CLR_DEFAULT || colour == CLR_NONE ? GetSysColor(system_colour) : colour;
}

void fill(HDC dc, const RECT& r, COLORREF colour) {
  HBRUSH brush = CreateSolidBrush(colour);
  FillRect(dc, &r, brush);
  DeleteObject(brush);
}

void draw_text(HDC dc, const std::u16string& text, RECT box, int format) {
  UINT align = DT_LEFT;
  if ((format & LVCFMT_JUSTIFYMASK) == LVCFMT_RIGHT) align = DT_RIGHT;
  if ((format & LVCFMT_JUSTIFYMASK) == LVCFMT_CENTER) align = DT_CENTER;
  box.left += kLabelMargin;
  box.right -= kLabelMargin;
  // A box of 4 pixels or less has nothing left between the two insets.
  if (box.right <= box.left) return;
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &box,
            align | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
}

// The width depends on the font selected in dc, so paint selects r.font before it reaches the
// rows.
int text_width(HDC dc, const std::u16string& text) {
  SIZE size{};
  GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
  return size.cx;
}

void paint_header(const ListViewRecord& r, HDC dc, const RECT& client) {
  // The caller has already checked for a header, so LVS_REPORT can stand in for the list's own
  // style: it lacks LVS_NOCOLUMNHEADER and gives the full height.
  const int height = header_height(LVS_REPORT, r);
  const RECT strip{client.left, client.top, client.right, client.top + height};
  FillRect(dc, &strip, GetSysColorBrush(COLOR_BTNFACE));
  SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
  int x = client.left;
  for (const ListViewColumn& column : r.columns) {
    const RECT box{x, strip.top, x + column.width, strip.bottom};
    draw_text(dc, column.text, RECT{box.left + 2, box.top, box.right, box.bottom}, column.format);
    HGDIOBJ old_pen = SelectObject(dc, GetStockObject(BLACK_PEN));
    // The right edge is exclusive, so the divider takes the last pixel inside the column.
    MoveToEx(dc, box.right - 1, box.top + 2, nullptr);
    LineTo(dc, box.right - 1, box.bottom - 2);
    SelectObject(dc, old_pen);
    x += column.width;
  }
  HGDIOBJ old_pen = SelectObject(dc, GetStockObject(BLACK_PEN));
  MoveToEx(dc, strip.left, strip.bottom - 1, nullptr);
  LineTo(dc, strip.right, strip.bottom - 1);
  SelectObject(dc, old_pen);
}

// The index must name an existing item, as it isn't checked here. The highlight is filled before
// the text is drawn, or it would cover the label.
void paint_row(HWND list, const ListViewRecord& r, HDC dc, int index, const RECT& row,
               bool show_selection) {
  const ListViewItem& item = r.items[static_cast<std::size_t>(index)];
  const bool full_row = (r.extended_style & LVS_EX_FULLROWSELECT) != 0;
  const bool selected = show_selection && (item.state & LVIS_SELECTED);
  // A selection shown without the focus, as LVS_SHOWSELALWAYS allows, takes the button colours
  // instead of the highlight.
  const COLORREF highlight = GetSysColor(r.has_focus ? COLOR_HIGHLIGHT : COLOR_BTNFACE);
  const COLORREF highlight_text = GetSysColor(r.has_focus ? COLOR_HIGHLIGHTTEXT : COLOR_BTNTEXT);
  const COLORREF text = colour_or(r.text_colour, COLOR_WINDOWTEXT);
  const RowParts p = parts_of(list, r, row.left);

  if (r.state_images && state_image_of(item) > 0) {
    const SIZE s = r.state_size;
    // State images are numbered from 1, with 0 for none, while the image list counts from 0, so
    // state 1 draws image 0. A 16 pixel image in a 20 pixel row starts 2 pixels down.
    ImageList_Draw(r.state_images, state_image_of(item) - 1, dc, p.state_left,
                   row.top + (row.bottom - row.top - s.cy) / 2, ILD_TRANSPARENT);
  }
  if (r.small_images && item.image >= 0) {
    const SIZE s = r.small_size;
    ImageList_Draw(r.small_images, item.image, dc, p.image_left,
                   row.top + (row.bottom - row.top - s.cy) / 2,
                   selected && r.has_focus ? ILD_BLEND50 : ILD_TRANSPARENT);
  }

  // The label: highlighted over its text (or the whole row with full-row selection).
  RECT label{p.label_left, row.top, p.label_right, row.bottom};
  if (selected) {
    RECT mark = label;
    if (full_row) {
      mark.right = row.right;
    } else {
      // The two margins match the insets of draw_text: a 40 pixel text in a label starting at 36
      // is marked up to 80, or to the column's edge if that comes first.
      mark.right = std::min(label.right, label.left + text_width(dc, item.text) + 2 * kLabelMargin);
    }
    fill(dc, mark, highlight);
  }
  SetTextColor(dc, selected ? highlight_text : text);
  // The item under edit keeps its images and highlight; just its label text is left out.
  if (r.edited_item != index) {
    draw_text(dc, item.text, label, r.columns.empty() ? LVCFMT_LEFT : r.columns.front().format);
  }

  int x = row.left + first_column_width(list, r);
  for (std::size_t c = 1; c < r.columns.size(); ++c) {
    const ListViewColumn& column = r.columns[c];
    const RECT cell{x, row.top, x + column.width, row.bottom};
    const int sub = column.sub_item;
    // Cells start at sub-item 1, so sub-item 1 is cells[0]. An item with fewer cells than the
    // column asks for leaves that cell blank.
    const bool has = sub >= 1 && item.cells.size() >= static_cast<std::size_t>(sub);
    SetTextColor(dc, selected && full_row ? highlight_text : text);
    if (has) draw_text(dc, item.cells[static_cast<std::size_t>(sub - 1)], cell, column.format);
    x += column.width;
  }
  if (r.extended_style & LVS_EX_GRIDLINES) {
    HGDIOBJ old_pen = SelectObject(dc, GetStockObject(BLACK_PEN));
    MoveToEx(dc, row.left, row.bottom - 1, nullptr);
    LineTo(dc, row.right, row.bottom - 1);
    SelectObject(dc, old_pen);
  }
}

}  // namespace

// The tallest of text and images decides: a line height of 13 gives 16, and a 16 pixel small image
// raises that to 17. Other methods divide by this height, so it must stay above zero.
int row_height(const ListViewRecord& r) {
  int height = r.line_height + 3;
  if (r.small_images) height = std::max<int>(height, r.small_size.cy + 1);
  if (r.state_images) height = std::max<int>(height, r.state_size.cy + 1);
  return height;
}

int header_height(DWORD style, const ListViewRecord& r) {
  return has_header(style, r) ? r.line_height + 5 : 0;
}

RECT rows_area_for(const ListViewRecord& r, DWORD style, SIZE client, ListScrollBar& bar) {
  RECT area{0, 0, client.cx, client.cy};
  // The cap keeps the area from turning inside out when the list is shorter than its header.
  area.top = std::min(area.bottom, area.top + header_height(style, r));
  // Counts whole rows: a 200 pixel client with an 18 pixel header and 16 pixel rows gives 182 / 16
  // = 11.
  const int per_page = std::max(1, (area.bottom - area.top) / row_height(r));
  const int total = (style & LVS_NOSCROLL) ? 0 : static_cast<int>(r.items.size());
  bar.layout(area, total, per_page, r.top);
  return bar.rows_area();
}

// This isn't a plain query: it lays out r.scroll again from the current size, items and r.top.
// scroll_to and paint rely on that before they use the bar.
RECT rows_area(HWND list, ListViewRecord& r) {
  RECT client{};
  GetClientRect(list, &client);
  return rows_area_for(r, style_of(list), SIZE{client.right, client.bottom}, r.scroll);
}

int rows_per_page(HWND list, ListViewRecord& r) {
  const RECT area = rows_area(list, r);
  // At least 1, even in a tiny list. With 0, ensure_visible would scroll to the row after the one
  // it was asked for.
  return std::max(1, (area.bottom - area.top) / row_height(r));
}

RECT row_rect(HWND list, ListViewRecord& r, int index) {
  const RECT area = rows_area(list, r);
  const int height = row_height(r);
  // Rows above r.top get a position above the area, and the index isn't checked. With the area at
  // 18, r.top 5 and 16 pixel rows, row 7 starts at 18 + 2 * 16 = 50.
  const int top = area.top + (index - r.top) * height;
  int right = area.right;
  if (!r.columns.empty()) {
    int width = 0;
    for (const ListViewColumn& column : r.columns) width += column.width;
    // A row is at least as wide as the area, and wider when the columns need more; paint clips
    // what sticks out.
    right = std::max<int>(area.left + width, area.right);
  }
  return RECT{area.left, top, right, top + height};
}

LRESULT get_item_rect(HWND list, ListViewRecord& r, int index, RECT* rect) {
  if (!rect || index < 0 || index >= static_cast<int>(r.items.size())) return FALSE;
  // The caller passes the wanted part in rect->left, so it must be read before the rectangle is
  // overwritten.
  const int part = rect->left;
  const RECT row = row_rect(list, r, index);
  const RowParts p = parts_of(list, r, row.left);
  switch (part) {
    case LVIR_ICON: *rect = RECT{p.image_left, row.top, p.image_right, row.bottom}; break;
    case LVIR_LABEL: *rect = RECT{p.label_left, row.top, p.label_right, row.bottom}; break;
    case LVIR_SELECTBOUNDS:
      *rect =
          RECT{p.state_right, row.top,
               (r.extended_style & LVS_EX_FULLROWSELECT) ? row.right : p.label_right, row.bottom};
      break;
    default: *rect = row; break;
  }
  return TRUE;
}

LRESULT hit_test(HWND list, ListViewRecord& r, LVHITTESTINFO* info, bool sub_items) {
  if (!info) return -1;
  info->iItem = -1;
  info->iSubItem = 0;
  const RECT area = rows_area(list, r);
  const POINT at = info->pt;
  // The header lies above the rows area, so a point on it also counts as above.
  if (at.y < area.top) {
    info->flags = LVHT_ABOVE;
    return -1;
  }
  if (at.y >= area.bottom) {
    info->flags = LVHT_BELOW;
    return -1;
  }
  if (at.x < area.left) {
    info->flags = LVHT_TOLEFT;
    return -1;
  }
  if (at.x >= area.right) {
    info->flags = LVHT_TORIGHT;
    return -1;
  }
  // The checks above keep the division from going negative. With r.top 5, the area at 18 and 16
  // pixel rows, y 50 gives 5 + 32 / 16 = 7.
  const int index = r.top + (at.y - area.top) / row_height(r);
  // This flag stays for a point below the last item, or right of the label when neither full-row
  // selection nor sub-items are in play.
  info->flags = LVHT_NOWHERE;
  if (index >= static_cast<int>(r.items.size())) return -1;
  const RECT row = row_rect(list, r, index);
  const RowParts p = parts_of(list, r, row.left);
  const bool full_row = (r.extended_style & LVS_EX_FULLROWSELECT) != 0;
  int sub = 0;
  int x = row.left + first_column_width(list, r);
  // Ends with the last column whose left edge is at or before the point. With widths 100, 50 and
  // 50, x 120 lies in the second column; a point past the last column keeps that column's
  // sub-item.
  for (std::size_t c = 1; c < r.columns.size() && at.x >= x; ++c) {
    sub = r.columns[c].sub_item;
    x += r.columns[c].width;
  }
  if (at.x < p.state_right && at.x >= p.state_left && r.state_images) {
    info->flags = LVHT_ONITEMSTATEICON;
  } else if (at.x < p.image_right && at.x >= p.image_left && r.small_images) {
    info->flags = LVHT_ONITEMICON;
  } else if (at.x >= p.label_left && (at.x < p.label_right || full_row || sub_items)) {
    info->flags = LVHT_ONITEMLABEL;
  } else if (at.x < p.label_left) {
    info->flags = LVHT_ONITEMLABEL;
  } else {
    return -1;
  }
  info->iItem = index;
  if (sub_items) info->iSubItem = sub;
  return index;
}

void ensure_visible(HWND list, ListViewRecord& r, int index) {
  if (index < 0 || index >= static_cast<int>(r.items.size())) return;
  const int per_page = rows_per_page(list, r);
  if (index < r.top) {
    scroll_to(list, r, index);
  } else if (index >= r.top + per_page) {
    // Scrolls just far enough to make the item the last whole row: with 10 rows per page, item 17
    // puts row 8 at the top.
    scroll_to(list, r, index - per_page + 1);
  }
}

void scroll_to(HWND list, ListViewRecord& r, int top) {
  // Called for its layout of the bar, so that last_first() below fits the present size and item
  // count.
  rows_area(list, r);
  const int clamped = std::clamp(top, 0, r.scroll.last_first());
  // An unchanged position returns before the label edit is ended or a repaint is asked for.
  if (clamped == r.top) return;
  r.top = clamped;
  if (r.editor) end_label_edit(list, r, true);
  invalidate(list, r);
}

void invalidate(HWND list, const ListViewRecord& r) {
  // While redraw is off the request is dropped, and nothing here records it for later.
  if (r.redraw) InvalidateRect(list, nullptr, TRUE);
}

void invalidate_item(HWND list, ListViewRecord& r, int index) {
  if (!r.redraw) return;
  const RECT row = row_rect(list, r, index);
  InvalidateRect(list, &row, TRUE);
}

void paint(HWND list, ListViewRecord& r) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(list, &ps);
  if (!dc) return;
  RECT client{};
  GetClientRect(list, &client);
  const DWORD style = style_of(list);
  fill(dc, client, colour_or(r.background, COLOR_WINDOW));
  // The bar must be laid out before it is painted.
  rows_area(list, r);
  r.scroll.paint(dc);
  {
    SelectedFont selected(dc, r.font);
    SetBkMode(dc, TRANSPARENT);
    if (has_header(style, r)) paint_header(r, dc, client);
    const RECT area = rows_area(list, r);
    // The clip comes after the header, which lies outside the rows area and would be cut away. It
    // also trims a partly visible last row.
    IntersectClipRect(dc, area.left, area.top, area.right, area.bottom);
    const bool show_selection = r.has_focus || (style & LVS_SHOWSELALWAYS);
    const int height = row_height(r);
    for (int i = r.top; i < static_cast<int>(r.items.size()); ++i) {
      const RECT row = row_rect(list, r, i);
      if (row.top >= area.bottom) break;
      if (row.bottom - height < area.bottom) paint_row(list, r, dc, i, row, show_selection);
    }
  }
  EndPaint(list, &ps);
}

}  // namespace ppc::controls::list_view
