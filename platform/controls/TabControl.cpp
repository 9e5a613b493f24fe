/*
 * Runs a strip of tabs that hang down from its top edge. Text widths are measured in a plain and a
 * bold font, layout turns them into rectangles, and painting, hit testing and describe_tab_control
 * read those rectangles. A change of text or font therefore needs measuring and then layout, while
 * a change of size or selection needs layout alone. Clicks, keys and TCM_SETCURFOCUS go through
 * user_select, which lets the parent refuse; TCM_SETCURSEL selects without telling the parent. The
 * state is kept in a TabControlRecord attached on WM_CREATE.
 */
#include "controls/TabControl.h"

#include <algorithm>

#include "controls/CommonControl.h"
#include "controls/ControlRecords.h"

namespace ppc::controls {

namespace {

constexpr int kPadding = 6;  // beside a tab's text
constexpr int kLowered = 2;  // how much shorter the other tabs hang

bool valid(const TabControlRecord& r, int index) {
  return index >= 0 && index < static_cast<int>(r.tabs.size());
}

int measure(HWND tabs, HFONT font, const std::u16string& text) {
  HDC dc = GetDC(tabs);
  SIZE size{};
  {
    // The inner block ends the life of `selected` before the DC is released.
    SelectedFont selected(dc, font);
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
  }
  ReleaseDC(tabs, dc);
  return size.cx;
}

// Stores both widths, so that moving the selection needs only a new layout and no text measuring.
// Without a bold font the two are equal.
void measure_tab(HWND tabs, const TabControlRecord& r, TabItem& tab) {
  tab.plain_width = measure(tabs, r.font, tab.text);
  tab.text_width = r.bold_font ? measure(tabs, r.bold_font, tab.text) : tab.plain_width;
}

// The width a tab's text takes as drawn: bold when it is the selected one.
int drawn_width(const TabControlRecord& r, const TabItem& tab) {
  // Compares addresses, so `tab` has to be a reference into `r.tabs`; a copy of the selected tab
  // would get the plain width.
  return valid(r, r.selected) && &tab == &r.tabs[static_cast<std::size_t>(r.selected)]
             ? tab.text_width
             : tab.plain_width;
}

// Places the tabs left to right from the strip's left edge; when they are wider than the
// strip, the space beside the texts shrinks first (down to a pixel a side), and only then
// do the tabs give up width in proportion, the selected one last: it keeps room for its whole
// text while the others share what is left.
void layout(HWND tabs, TabControlRecord& r) {
  RECT client{};
  GetClientRect(tabs, &client);
  // Two pixels stay free at each end of the strip, which is why the first tab starts at 2.
  const int available = std::max<int>(0, client.right - 4);
  int texts = 0;
  for (const TabItem& tab : r.tabs) texts += drawn_width(r, tab);
  const int sides = 2 * static_cast<int>(r.tabs.size());
  int padding = kPadding;
  // With 100 pixels available and three texts totalling 80, full padding would need 116; (100 -
  // 80) / 6 gives 3 a side and a total of 98, which fits.
  if (sides > 0 && texts + sides * padding > available)
    padding = std::clamp((available - texts) / sides, 1, kPadding);
  int total = texts + sides * padding;
  int room = available;
  const TabItem* kept = nullptr;
  // Takes the selected tab out of both sums, so the others are scaled to what it leaves. If it
  // would fill the strip alone, it is scaled like the rest.
  if (total > available && valid(r, r.selected)) {
    kept = &r.tabs[static_cast<std::size_t>(r.selected)];
    const int natural = kept->text_width + 2 * padding;
    if (natural < available) {
      total -= natural;
      room -= natural;
    } else {
      kept = nullptr;
    }
  }
  int x = 2;
  for (TabItem& tab : r.tabs) {
    int width = drawn_width(r, tab) + 2 * padding;
    // For 100 pixels and texts of 60 (selected), 40 and 40, padding is 1. The selected tab keeps
    // 62, leaving `room` 38 and `total` 84, so each other tab gets 42 * 38 / 84 = 19.
    if (&tab != kept && total > room && total > 0) width = width * room / total;
    tab.rect = RECT{x, 0, x + width, client.bottom};
    x += width;
  }
}

void remeasure(HWND tabs, TabControlRecord& r) {
  for (TabItem& tab : r.tabs) measure_tab(tabs, r, tab);
  layout(tabs, r);
}

void make_bold_font(TabControlRecord& r) {
  if (r.bold_font) DeleteObject(r.bold_font);
  // Cleared before the lookup, so a failure leaves null and not a deleted handle; measuring and
  // painting then use the plain font.
  r.bold_font = nullptr;
  LOGFONTW font{};
  if (!GetObjectW(r.font ? r.font : default_control_font(), sizeof(font), &font)) return;
  font.lfWeight = 700;
  r.bold_font = CreateFontIndirectW(&font);
}

// A change of tab the user asked for: asked of the parent first, then reported.
void user_select(HWND tabs, TabControlRecord& r, int index) {
  // Also drops the -1 that hit returns for a click beside the tabs, and a key press that leads
  // back to the current tab.
  if (!valid(r, index) || index == r.selected) return;
  NMHDR header{};
  // A nonzero answer from the parent refuses the change, and nothing has been altered yet.
  if (notify_parent(tabs, TCN_SELCHANGING, header)) return;
  // The parent may have deleted tabs while handling the notification, so the index is checked
  // again.
  if (!valid(r, index)) return;
  r.selected = index;
  r.focus = index;
  // Needed before repainting because the bold width moves from one tab to another, which can shift
  // the rectangles.
  layout(tabs, r);
  InvalidateRect(tabs, nullptr, TRUE);
  notify_parent(tabs, TCN_SELCHANGE, header);
}

int hit(const TabControlRecord& r, POINT at) {
  for (std::size_t i = 0; i < r.tabs.size(); ++i)
    if (PtInRect(&r.tabs[i].rect, at)) return static_cast<int>(i);
  return -1;
}

void paint(HWND tabs, TabControlRecord& r) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(tabs, &ps);
  if (!dc) return;
  RECT client{};
  GetClientRect(tabs, &client);
  FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
  HGDIOBJ old_pen = SelectObject(dc, GetStockObject(BLACK_PEN));
  // The page's lower edge, broken under the current tab.
  const RECT* open =
      valid(r, r.selected) ? &r.tabs[static_cast<std::size_t>(r.selected)].rect : nullptr;
  MoveToEx(dc, client.left, 0, nullptr);
  if (open) {
    LineTo(dc, open->left, 0);
    MoveToEx(dc, open->right - 1, 0, nullptr);
  }
  LineTo(dc, client.right, 0);
  SetBkMode(dc, TRANSPARENT);
  for (std::size_t i = 0; i < r.tabs.size(); ++i) {
    const TabItem& tab = r.tabs[i];
    const bool current = static_cast<int>(i) == r.selected;
    // In a strip 20 pixels high the current tab's lower edge is at 19 and the others' at 17.
    const int bottom = tab.rect.bottom - 1 - (current ? 0 : kLowered);
    RECT face{tab.rect.left + 1, current ? 0 : 1, tab.rect.right - 1, bottom};
    FillRect(dc, &face, GetSysColorBrush(current ? COLOR_WINDOW : COLOR_BTNFACE));
    MoveToEx(dc, tab.rect.left, current ? 0 : 1, nullptr);
    LineTo(dc, tab.rect.left, bottom);
    LineTo(dc, tab.rect.right - 1, bottom);
    // LineTo leaves out its end point, so the current tab's side runs up through row 0, while the
    // others stop at row 1, below the page's edge.
    LineTo(dc, tab.rect.right - 1, current ? -1 : 0);
    // The same choice of font as in measure_tab, so the text fits the width layout gave it; a tab
    // that was squeezed ends in an ellipsis.
    SelectedFont selected(dc, current && r.bold_font ? r.bold_font : r.font);
    SetTextColor(dc, GetSysColor(IsWindowEnabled(tabs) ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
    RECT text = face;
    DrawTextW(dc, tab.text.c_str(), static_cast<int>(tab.text.size()), &text,
              DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
    if (current && r.has_focus) {
      RECT mark = face;
      InflateRect(&mark, -2, -2);
      frame_rect(dc, mark, GetSysColor(COLOR_BTNSHADOW));
    }
  }
  SelectObject(dc, old_pen);
  EndPaint(tabs, &ps);
}

LRESULT insert_tab(HWND tabs, TabControlRecord& r, int index, const TCITEMW* item) {
  if (!item || index < 0) return -1;
  TabItem made;
  if (item->mask & TCIF_TEXT) made.text = text_from(item->pszText);
  if (item->mask & TCIF_IMAGE) made.image = item->iImage;
  if (item->mask & TCIF_PARAM) made.data = item->lParam;
  if (item->mask & TCIF_STATE) made.state = item->dwState & item->dwStateMask;
  measure_tab(tabs, r, made);
  // An index past the end appends.
  const int at = std::min(index, static_cast<int>(r.tabs.size()));
  r.tabs.insert(r.tabs.begin() + at, std::move(made));
  // Tabs from `at` on move one place right, so the indices follow their tabs: with tab 2 selected,
  // an insertion at 1 makes it 3.
  if (r.selected >= at) ++r.selected;
  if (r.focus >= at) ++r.focus;
  // The first tab becomes the current one.
  if (r.selected < 0) r.selected = r.focus = 0;
  layout(tabs, r);
  InvalidateRect(tabs, nullptr, TRUE);
  return at;
}

LRESULT delete_tab(HWND tabs, TabControlRecord& r, int index) {
  if (!valid(r, index)) return FALSE;
  r.tabs.erase(r.tabs.begin() + index);
  // Deleting the selected tab leaves none selected, and the parent gets no notification of it.
  // Deleting an earlier one moves the index down: 3 becomes 2.
  if (r.selected == index) {
    r.selected = -1;
  } else if (r.selected > index) {
    --r.selected;
  }
  if (r.focus == index) {
    // Relies on `selected` having been adjusted above, so it already counts in the shortened list.
    r.focus = r.selected;
  } else if (r.focus > index) {
    --r.focus;
  }
  layout(tabs, r);
  InvalidateRect(tabs, nullptr, TRUE);
  return TRUE;
}

LRESULT set_tab(HWND tabs, TabControlRecord& r, int index, const TCITEMW* item) {
  if (!item || !valid(r, index)) return FALSE;
  TabItem& tab = r.tabs[static_cast<std::size_t>(index)];
  if (item->mask & TCIF_TEXT) {
    tab.text = text_from(item->pszText);
    measure_tab(tabs, r, tab);
  }
  if (item->mask & TCIF_IMAGE) tab.image = item->iImage;
  if (item->mask & TCIF_PARAM) tab.data = item->lParam;
  // Only the bits in `dwStateMask` change: state 5 with mask 3 and new bits 2 becomes 4 | 2 = 6.
  if (item->mask & TCIF_STATE)
    tab.state = (tab.state & ~item->dwStateMask) | (item->dwState & item->dwStateMask);
  layout(tabs, r);
  InvalidateRect(tabs, nullptr, TRUE);
  return TRUE;
}

LRESULT get_tab(const TabControlRecord& r, int index, TCITEMW* item) {
  if (!item || !valid(r, index)) return FALSE;
  const TabItem& tab = r.tabs[static_cast<std::size_t>(index)];
  // Only the fields named in `mask` are written; the rest of the caller's structure is left alone.
  if (item->mask & TCIF_TEXT) copy_text(tab.text, item->pszText, item->cchTextMax);
  if (item->mask & TCIF_IMAGE) item->iImage = tab.image;
  if (item->mask & TCIF_PARAM) item->lParam = tab.data;
  if (item->mask & TCIF_STATE) item->dwState = tab.state & item->dwStateMask;
  return TRUE;
}

void on_key_down(HWND tabs, TabControlRecord& r, UINT key) {
  struct {
    // The header comes first, so its address, which is what notify_parent is given, is also that
    // of the whole structure with the key.
    NMHDR hdr;
    WORD wVKey;
    UINT flags;
  } nm{};
  nm.wVKey = static_cast<WORD>(key);
  notify_parent(tabs, TCN_KEYDOWN, nm.hdr);
  // Counted after the notification, since the parent may have added or removed tabs in its
  // handler.
  const int count = static_cast<int>(r.tabs.size());
  if (count == 0) return;
  // With nothing selected the arrows count from tab 0, so VK_RIGHT goes to tab 1 if there is one.
  const int from = r.selected < 0 ? 0 : r.selected;
  switch (key) {
    case VK_LEFT: user_select(tabs, r, std::max(0, from - 1)); break;
    case VK_RIGHT: user_select(tabs, r, std::min(count - 1, from + 1)); break;
    case VK_HOME: user_select(tabs, r, 0); break;
    case VK_END: user_select(tabs, r, count - 1); break;
    default: break;
  }
}

LRESULT on_message(HWND tabs, TabControlRecord& r, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_PAINT: paint(tabs, r); return 0;
    case WM_ERASEBKGND: return 1;
    case WM_SIZE:
      // The rectangles depend on both the width and the height of the client area.
      layout(tabs, r);
      InvalidateRect(tabs, nullptr, TRUE);
      return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      const POINT at{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)};
      const auto style = static_cast<DWORD>(GetWindowLongW(tabs, GWL_STYLE));
      if (!(style & TCS_FOCUSNEVER) && GetFocus() != tabs) SetFocus(tabs);
      // The hit test comes after SetFocus, whose handlers may have changed the tabs. NM_CLICK
      // follows even when no tab was hit or the parent refused the change.
      user_select(tabs, r, hit(r, at));
      NMHDR header{};
      notify_parent(tabs, NM_CLICK, header);
      return 0;
    }
    case WM_KEYDOWN: on_key_down(tabs, r, static_cast<UINT>(wparam)); return 0;
    // Makes a dialog leave the arrow keys to the control, where on_key_down uses them.
    case WM_GETDLGCODE: return DLGC_WANTARROWS;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      r.has_focus = message == WM_SETFOCUS;
      InvalidateRect(tabs, nullptr, TRUE);
      return 0;
    case WM_ENABLE: InvalidateRect(tabs, nullptr, TRUE); return 0;
    case WM_SETFONT:
      r.font = reinterpret_cast<HFONT>(wparam);
      // The bold font is derived from `r.font`, and remeasure needs both, so the order of these
      // three steps matters.
      make_bold_font(r);
      remeasure(tabs, r);
      if (lparam) InvalidateRect(tabs, nullptr, TRUE);
      return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(r.font);
    case WM_DESTROY:
      // Only the bold font is deleted, as make_bold_font created it; `r.font` was handed in or is
      // the default.
      if (r.bold_font) DeleteObject(r.bold_font);
      r.bold_font = nullptr;
      return 0;

    case TCM_INSERTITEMW:
      return insert_tab(tabs, r, static_cast<int>(wparam),
                        reinterpret_cast<const TCITEMW*>(lparam));
    case TCM_SETITEMW:
      return set_tab(tabs, r, static_cast<int>(wparam), reinterpret_cast<const TCITEMW*>(lparam));
    case TCM_GETITEMW:
      return get_tab(r, static_cast<int>(wparam), reinterpret_cast<TCITEMW*>(lparam));
    case TCM_DELETEITEM: return delete_tab(tabs, r, static_cast<int>(wparam));
    case TCM_DELETEALLITEMS:
      r.tabs.clear();
      r.selected = r.focus = -1;
      InvalidateRect(tabs, nullptr, TRUE);
      return TRUE;
    case TCM_GETITEMCOUNT: return static_cast<LRESULT>(r.tabs.size());
    case TCM_GETCURSEL: return r.selected;
    // Returns the tab selected before, which is -1 if there was none, the same value as for an
    // index out of range.
    case TCM_SETCURSEL: {
      const int previous = r.selected;
      const int index = static_cast<int>(wparam);
      if (!valid(r, index)) return -1;
      r.selected = r.focus = index;
      layout(tabs, r);
      InvalidateRect(tabs, nullptr, TRUE);
      return previous;
    }
    case TCM_GETCURFOCUS: return r.focus;
    case TCM_SETCURFOCUS:
      if (valid(r, static_cast<int>(wparam))) user_select(tabs, r, static_cast<int>(wparam));
      return 0;
    case TCM_GETITEMRECT: {
      auto* out = reinterpret_cast<RECT*>(lparam);
      const int index = static_cast<int>(wparam);
      if (!out || !valid(r, index)) return FALSE;
      *out = r.tabs[static_cast<std::size_t>(index)].rect;
      return TRUE;
    }
    case TCM_HITTEST: {
      auto* info = reinterpret_cast<TCHITTESTINFO*>(lparam);
      if (!info) return -1;
      const int index = hit(r, info->pt);
      info->flags = index < 0 ? TCHT_NOWHERE : TCHT_ONITEMLABEL;
      return index;
    }
    case TCM_ADJUSTRECT: {
      // The page area above the strip, or the window around a page.
      auto* rect = reinterpret_cast<RECT*>(lparam);
      if (!rect) return 0;
      RECT client{};
      GetClientRect(tabs, &client);
      // The strip's height is added to get the window around a page, or taken off to get the page:
      // with a 20 pixel strip, a bottom of 200 becomes 220 or 180. The page never ends above its
      // top.
      if (wparam) {
        rect->bottom += client.bottom;
      } else {
        rect->bottom = std::max(rect->top, rect->bottom - client.bottom);
      }
      return 0;
    }
    case TCM_GETROWCOUNT: return 1;
    case TCM_SETIMAGELIST: {
      HIMAGELIST previous = r.images;
      r.images = reinterpret_cast<HIMAGELIST>(lparam);
      return reinterpret_cast<LRESULT>(previous);
    }
    case TCM_GETIMAGELIST: return reinterpret_cast<LRESULT>(r.images);
    case TCM_SETEXTENDEDSTYLE: {
      const DWORD previous = r.extended_style;
      // A mask of 0 stands for all bits, so the whole style is replaced; otherwise bits outside
      // the mask keep their value.
      const DWORD mask = wparam ? static_cast<DWORD>(wparam) : 0xFFFFFFFFu;
      r.extended_style = (previous & ~mask) | (static_cast<DWORD>(lparam) & mask);
      InvalidateRect(tabs, nullptr, TRUE);
      return previous;
    }
    case TCM_GETEXTENDEDSTYLE: return r.extended_style;
    case CCM_SETVERSION: {
      const int previous = r.version;
      r.version = static_cast<int>(wparam);
      return previous;
    }
    case CCM_GETVERSION: return r.version;
    default: return DefWindowProcW(tabs, message, wparam, lparam);
  }
}

}  // namespace

LRESULT tab_control_procedure(HWND tabs, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_CREATE) {
    auto made = std::make_shared<TabControlRecord>();
    made->font = default_control_font();
    make_bold_font(*made);
    // Returning -1 from WM_CREATE makes the window's creation fail, so no tab control is left
    // running without a record.
    return attach_record(tabs, made) ? 0 : -1;
  }
  auto record = record_of<TabControlRecord>(tabs);
  // Messages that arrive before WM_CREATE, such as WM_NCCREATE, find no record and get the default
  // handling.
  if (!record) return DefWindowProcW(tabs, message, wparam, lparam);
  return on_message(tabs, *record, message, wparam, lparam);
}

void describe_tab_control(const user::Window& tabs, ControlState& state) {
  const TabControlRecord* r = record_in<TabControlRecord>(tabs);
  if (!r) return;
  state.selected = r->selected;
  const bool shown = shown_on_screen(tabs);
  for (std::size_t i = 0; i < r->tabs.size(); ++i) {
    const TabItem& tab = r->tabs[i];
    ListItemState out;
    out.text = tab.text;
    out.selected = static_cast<int>(i) == r->selected;
    out.focused = static_cast<int>(i) == r->focus;
    out.image = tab.image;
    // The rectangles are copied in the control's own client coordinates; a control that is not
    // shown still reports its texts and selection, but no positions.
    if (shown) {
      out.left = tab.rect.left;
      out.top = tab.rect.top;
      out.right = tab.rect.right;
      out.bottom = tab.rect.bottom;
    }
    state.items.push_back(std::move(out));
  }
}

}  // namespace ppc::controls
