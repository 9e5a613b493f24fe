/*
 * Shows pop-up menus and runs a message loop of its own until an item is chosen or the menu is
 * dismissed. track_popup_menu opens the outermost pop-up, gives it the stylus capture and hands
 * stylus and key messages to on_stylus and on_key, which move the highlight, open and close
 * sub-menus or mark the loop as done. One MenuLoop on the stack holds the chain of open pop-ups,
 * while each window keeps its menu and highlight in its own slots, so painting needs nothing but
 * the window. Sizing, painting and hit testing share menu_item_spans and so agree on where the
 * items are.
 */
#include "controls/PopupMenu.h"

#include <algorithm>
#include <string>

#include "controls/ControlClasses.h"
#include "controls/ModalLoop.h"
#include "kernel/Current.h"
#include "kernel/Device.h"
#include "kernel/Text.h"
#include "user/UserCall.h"

namespace ppc::controls {

using user::MenuItemRecord;

namespace {

// Returns a copy, so callers hold no pointer into the menu table while they send messages whose
// handlers may change the menu. An unknown handle gives an empty list.
std::vector<MenuItemRecord> items_of(HMENU menu) {
  user::UserCall call;
  const user::MenuRecord* record = call.wm.menus().find(menu);
  return record ? record->items : std::vector<MenuItemRecord>{};
}

HMENU menu_of_window(HWND popup) {
  return reinterpret_cast<HMENU>(GetWindowLongW(popup, kPopupMenuSlot));
}
// The slot holds the index plus one, so that 0, the value of a fresh window, reads as -1 for no
// highlight.
int highlight_of(HWND popup) {
  return static_cast<int>(GetWindowLongW(popup, kPopupHighlightSlot)) - 1;
}
// Repaints when the highlight really changes, so stylus moves within one item cost nothing.
void set_highlight(HWND popup, int index) {
  if (highlight_of(popup) == index) return;
  SetWindowLongW(popup, kPopupHighlightSlot, index + 1);
  InvalidateRect(popup, nullptr, FALSE);
}

// The label and the accelerator text after a tab.
std::pair<std::u16string, std::u16string> split_label(const std::u16string& text) {
  // Splits at the first tab: "Copy\tCtrl+C" gives "Copy" and "Ctrl+C". Without a tab the second
  // part is empty.
  const auto tab = text.find(u'\t');
  if (tab == std::u16string::npos) return {text, {}};
  return {text.substr(0, tab), text.substr(tab + 1)};
}

// Gives the client size; create_popup adds the border.
SIZE menu_size(const std::vector<MenuItemRecord>& items) {
  HDC dc = GetDC(nullptr);
  int widest = 0;
  for (const MenuItemRecord& item : items) {
    if (item.flags & MF_SEPARATOR) continue;
    const auto [label, accelerator] = split_label(item.text);
    RECT r{0, 0, 0, 0};
    // Mnemonics are processed here as they are when painting, so a "&" that is not shown adds no
    // width. The accelerator is measured with DT_NOPREFIX for the same reason.
    DrawTextW(dc, label.c_str(), static_cast<int>(label.size()), &r, DT_SINGLELINE | DT_CALCRECT);
    int width = r.right;
    if (!accelerator.empty()) {
      RECT a{0, 0, 0, 0};
      DrawTextW(dc, accelerator.c_str(), static_cast<int>(accelerator.size()), &a,
                DT_SINGLELINE | DT_CALCRECT | DT_NOPREFIX);
      // Keeps a gap of 12 pixels between the label and the accelerator.
      width += 12 + a.right;
    }
    widest = std::max(widest, width);
  }
  ReleaseDC(nullptr, dc);
  const std::vector<ItemSpan> spans = menu_item_spans(items);
  // The last span already includes the padding above the items, so just the lower padding is
  // added. An empty menu is two paddings high.
  const int height = (spans.empty() ? kMenuPadding : spans.back().bottom) + kMenuPadding;
  return {std::max(60, kMenuTextLeft + widest + kMenuTextRight), height};
}

// Draws the same stroke twice, one pixel apart, to get a tick two pixels thick with a one-pixel
// pen.
void draw_tick(HDC dc, int left, int top, COLORREF colour) {
  HPEN pen = CreatePen(PS_SOLID, 1, colour);
  HGDIOBJ old = SelectObject(dc, pen);
  for (int thick = 0; thick < 2; ++thick) {
    MoveToEx(dc, left, top + 3 + thick, nullptr);
    LineTo(dc, left + 2, top + 5 + thick);
    LineTo(dc, left + 7, top + thick);
  }
  SelectObject(dc, old);
  DeleteObject(pen);
}

void draw_arrow(HDC dc, int right, int middle, COLORREF colour) {
  HBRUSH brush = CreateSolidBrush(colour);
  HGDIOBJ old_brush = SelectObject(dc, brush);
  // Without an outline the triangle keeps the size of its points. The pen is a stock object and is
  // not deleted.
  HGDIOBJ old_pen = SelectObject(dc, GetStockObject(NULL_PEN));
  const POINT points[3] = {{right - 9, middle - 4}, {right - 5, middle}, {right - 9, middle + 4}};
  Polygon(dc, points, 3);
  SelectObject(dc, old_pen);
  SelectObject(dc, old_brush);
  DeleteObject(brush);
}

// Reads the menu afresh, so a repaint shows its current items. The spans run parallel to the
// items, separators included, which lets one index serve both.
void paint(HWND popup) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(popup, &ps);
  if (!dc) return;
  RECT client{};
  GetClientRect(popup, &client);
  FillRect(dc, &client, GetSysColorBrush(COLOR_MENU));
  const std::vector<MenuItemRecord> items = items_of(menu_of_window(popup));
  const std::vector<ItemSpan> spans = menu_item_spans(items);
  const int highlight = highlight_of(popup);
  SetBkMode(dc, TRANSPARENT);
  for (std::size_t i = 0; i < items.size(); ++i) {
    const MenuItemRecord& item = items[i];
    const ItemSpan span = spans[i];
    if (item.flags & MF_SEPARATOR) {
      const int y = (span.top + span.bottom) / 2;
      RECT line{client.left + 2, y, client.right - 2, y + 1};
      FillRect(dc, &line, GetSysColorBrush(COLOR_GRAYTEXT));
      continue;
    }
    const bool lit = static_cast<int>(i) == highlight;
    const bool grayed = (item.flags & (MF_GRAYED | MF_DISABLED)) != 0;
    RECT band{client.left, span.top, client.right, span.bottom};
    if (lit) FillRect(dc, &band, GetSysColorBrush(COLOR_HIGHLIGHT));
    // Grey wins over the highlight colour: a disabled item can be highlighted but still looks
    // disabled.
    const COLORREF ink = GetSysColor(grayed ? COLOR_GRAYTEXT
                                     : lit  ? COLOR_HIGHLIGHTTEXT
                                            : COLOR_MENUTEXT);
    SetTextColor(dc, ink);
    const auto [label, accelerator] = split_label(item.text);
    // Label and accelerator are drawn into the same rectangle, one from the left and one from the
    // right; menu_size made it wide enough for both.
    RECT text{kMenuTextLeft, span.top, client.right - kMenuTextRight, span.bottom};
    DrawTextW(dc, label.c_str(), static_cast<int>(label.size()), &text,
              DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    if (!accelerator.empty())
      DrawTextW(dc, accelerator.c_str(), static_cast<int>(accelerator.size()), &text,
                DT_RIGHT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    if (item.flags & MF_CHECKED) draw_tick(dc, 5, (span.top + span.bottom) / 2 - 4, ink);
    if (item.flags & MF_POPUP) draw_arrow(dc, client.right, (span.top + span.bottom) / 2, ink);
  }
  EndPaint(popup, &ps);
}

// --- The menu loop ----------------------------------------------------------------------------

struct OpenPopup {
  HWND window = nullptr;
  HMENU menu = nullptr;
};

// The state of one menu from opening to closing. Each entry in `open` after the first is a
// sub-menu of the one before it, and `chosen` stays 0 when the menu is dismissed.
struct MenuLoop {
  HWND owner = nullptr;
  std::vector<OpenPopup> open;  // outermost first
  bool done = false;
  // Set while the stylus is down after landing on a pop-up. Until then moves and an up are
  // ignored, such as the up that ends the tap which opened the menu.
  bool pressed = false;
  int chosen = 0;
};

// Not null while a menu loop runs on this thread. It keeps a second menu from starting and lets
// EndMenu reach the loop.
thread_local MenuLoop* current_loop = nullptr;

// Places the pop-up by aligning it to the point (x, y) as the flags say, then pushes it back onto
// the screen. Returns null when the window cannot be created.
HWND create_popup(HMENU menu, int x, int y, UINT flags, HWND owner, HWND parent_popup) {
  const std::vector<MenuItemRecord> items = items_of(menu);
  const SIZE size = menu_size(items);
  const int width = static_cast<int>(size.cx) + 2;  // the one-pixel border
  const int height = static_cast<int>(size.cy) + 2;
  if (flags & TPM_RIGHTALIGN) {
    x -= width;
  } else if (flags & TPM_CENTERALIGN) {
    x -= width / 2;
  }
  if (flags & TPM_BOTTOMALIGN) {
    y -= height;
  } else if (flags & TPM_VCENTERALIGN) {
    y -= height / 2;
  }
  const int screen_width = GetSystemMetrics(SM_CXSCREEN);
  const int screen_height = GetSystemMetrics(SM_CYSCREEN);
  // A pop-up 100 wide asked for at x = 200 on a screen 240 wide moves to 140. The inner max keeps
  // the range valid for a pop-up larger than the screen, which then starts at 0.
  x = std::clamp(x, 0, std::max(0, screen_width - width));
  y = std::clamp(y, 0, std::max(0, screen_height - height));
  HWND popup =
      CreateWindowExW(WS_EX_TOPMOST | WS_EX_NOACTIVATE, kPopupMenuClass, u"", WS_POPUP | WS_BORDER,
                      x, y, width, height, owner, nullptr, nullptr, nullptr);
  if (!popup) return nullptr;
  // The menu must be in its slot before the window is shown, because UpdateWindow paints at once
  // and paint looks the items up through it.
  SetWindowLongW(popup, kPopupMenuSlot, reinterpret_cast<LONG_PTR>(menu));
  SetWindowLongW(popup, kPopupParentSlot, reinterpret_cast<LONG_PTR>(parent_popup));
  ShowWindow(popup, SW_SHOWNA);
  UpdateWindow(popup);
  return popup;
}

// Keeps the first `level` pop-ups and closes the rest, innermost first; level 0 closes them all.
void close_from(MenuLoop& loop, std::size_t level) {
  while (loop.open.size() > level) {
    DestroyWindow(loop.open.back().window);
    loop.open.pop_back();
  }
  // The outermost pop-up holds the capture for the whole chain, and the main loop ends the menu
  // when it finds the capture elsewhere.
  if (!loop.open.empty()) SetCapture(loop.open.front().window);
}

void open_submenu(MenuLoop& loop, std::size_t level, int index) {
  // A copy, because `open` shrinks and grows below and a reference into it could dangle.
  const OpenPopup parent = loop.open[level];
  const std::vector<MenuItemRecord> items = items_of(parent.menu);
  if (index < 0 || static_cast<std::size_t>(index) >= items.size()) return;
  const MenuItemRecord& item = items[static_cast<std::size_t>(index)];
  if (!item.submenu || (item.flags & (MF_GRAYED | MF_DISABLED))) return;
  // This sub-menu is already open next to its parent, so it is left as it is.
  if (loop.open.size() > level + 1 && loop.open[level + 1].menu == item.submenu) return;
  close_from(loop, level + 1);
  // The owner may fill or change the sub-menu in answer to this message, so it has to come before
  // the sub-menu is measured and created.
  SendMessageW(loop.owner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(item.submenu),
               MAKELPARAM(index, FALSE));
  RECT frame{};
  GetWindowRect(parent.window, &frame);
  const ItemSpan span = menu_item_spans(items)[static_cast<std::size_t>(index)];
  // The added pixel is the parent's top border, since the spans are in client coordinates.
  const int top = static_cast<int>(frame.top) + 1 + span.top;
  int x = static_cast<int>(frame.right) - 2;
  // A sub-menu that has no room on the right opens to the left of its parent.
  const SIZE size = menu_size(items_of(item.submenu));
  UINT flags = TPM_LEFTALIGN;
  // With a screen 240 wide, a parent ending at 200 gives x = 198; a sub-menu 60 wide would end at
  // 198 + 60 + 2 = 260, so its right edge is placed just inside the parent's left edge instead.
  if (x + size.cx + 2 > GetSystemMetrics(SM_CXSCREEN)) {
    x = static_cast<int>(frame.left) + 2;
    flags = TPM_RIGHTALIGN;
  }
  HWND popup = create_popup(item.submenu, x, top, flags, loop.owner, parent.window);
  if (popup) loop.open.push_back({popup, item.submenu});
  // Showing the new pop-up must not leave the capture away from the outermost one.
  SetCapture(loop.open.front().window);
}

// Just notes the choice. The owner hears of it after the loop has closed the pop-ups and
// track_popup_menu has returned the id.
void choose(MenuLoop& loop, const MenuItemRecord& item) {
  loop.done = true;
  loop.chosen = static_cast<int>(item.id);
  kernel::current_device().trace().record(
      "menu.choose", {{"text", kernel::to_utf8(item.text)}, {"id", std::to_string(item.id)}});
}

// What the item at `index` of the pop-up at `level` does when tapped or entered.
void activate(MenuLoop& loop, std::size_t level, int index) {
  const std::vector<MenuItemRecord> items = items_of(loop.open[level].menu);
  // Enter without a highlighted item arrives here with -1 and does nothing.
  if (index < 0 || static_cast<std::size_t>(index) >= items.size()) return;
  const MenuItemRecord& item = items[static_cast<std::size_t>(index)];
  // A tap on a separator or a greyed item leaves the menu open.
  if (!is_selectable(item)) return;
  if (item.submenu) {
    open_submenu(loop, level, index);
    return;
  }
  choose(loop, item);
}

// Level -1 is a point outside the pop-ups; a level with index -1 is a point on a pop-up but on no
// item, such as its padding.
struct Hit {
  int level = -1;
  int index = -1;
};

Hit hit_test(const MenuLoop& loop, POINT screen) {
  // Goes from the innermost pop-up outwards, because a sub-menu overlaps its parent and lies in
  // front of it.
  for (int level = static_cast<int>(loop.open.size()) - 1; level >= 0; --level) {
    HWND popup = loop.open[static_cast<std::size_t>(level)].window;
    RECT frame{};
    GetWindowRect(popup, &frame);
    if (!PtInRect(&frame, screen)) continue;
    // The height alone decides the item, as items span the full width.
    POINT client = screen;
    ScreenToClient(popup, &client);
    const auto spans = menu_item_spans(items_of(loop.open[static_cast<std::size_t>(level)].menu));
    for (std::size_t i = 0; i < spans.size(); ++i)
      if (client.y >= spans[i].top && client.y < spans[i].bottom)
        return {level, static_cast<int>(i)};
    return {level, -1};
  }
  return {};
}

void on_stylus(MenuLoop& loop, const MSG& msg) {
  POINT screen{GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam)};
  // Under capture the position is relative to the outermost pop-up even when the stylus is over a
  // sub-menu, so it is compared in screen coordinates.
  ClientToScreen(msg.hwnd, &screen);
  const Hit hit = hit_test(loop, screen);
  switch (msg.message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      if (hit.level < 0) {
        // Down outside every pop-up: the menu goes, and the tap with it.
        loop.done = true;
        return;
      }
      loop.pressed = true;
      // Sub-menus beyond the touched pop-up close at once. Pressing an item whose sub-menu is open
      // thus closes it, and lifting the stylus there opens it again.
      close_from(loop, static_cast<std::size_t>(hit.level) + 1);
      set_highlight(loop.open[static_cast<std::size_t>(hit.level)].window, hit.index);
      return;
    case WM_MOUSEMOVE:
      // Moving outside the pop-ups keeps the last highlight.
      if (!loop.pressed || hit.level < 0) return;
      set_highlight(loop.open[static_cast<std::size_t>(hit.level)].window, hit.index);
      return;
    case WM_LBUTTONUP:
      if (!loop.pressed) return;
      // Lifting the stylus outside the items ends the press but leaves the menu open.
      loop.pressed = false;
      if (hit.level >= 0 && hit.index >= 0)
        activate(loop, static_cast<std::size_t>(hit.level), hit.index);
      return;
    default: return;
  }
}

// Steps from `from` in the direction of `step`, wrapping at the ends and skipping separators;
// greyed items are not skipped. Returns -1 when the list is empty or holds nothing but separators.
int next_selectable(const std::vector<MenuItemRecord>& items, int from, int step) {
  const int count = static_cast<int>(items.size());
  for (int i = 1; i <= count; ++i) {
    // The second remainder makes negative positions wrap: with 3 items, going up from 0 gives -1,
    // which becomes 2.
    const int at = ((from + step * i) % count + count) % count;
    if (!(items[static_cast<std::size_t>(at)].flags & MF_SEPARATOR)) return at;
  }
  return -1;
}

// Keys go to the innermost pop-up, so `open` must not be empty.
void on_key(MenuLoop& loop, UINT key) {
  const std::size_t level = loop.open.size() - 1;
  HWND popup = loop.open[level].window;
  const std::vector<MenuItemRecord> items = items_of(loop.open[level].menu);
  const int highlight = highlight_of(popup);
  switch (key) {
    case VK_ESCAPE:
      // Escape goes back one level, and on the outermost pop-up it dismisses the menu.
      if (level > 0) {
        close_from(loop, level);
      } else {
        loop.done = true;
      }
      return;
    case VK_LEFT:
      if (level > 0) close_from(loop, level);
      return;
    case VK_UP:
    case VK_DOWN: {
      if (items.empty()) return;
      // With no highlight the search starts just outside the list, so Down lands on the first item
      // and Up on the last, leaving out separators.
      const int from =
          highlight < 0 ? (key == VK_DOWN ? -1 : static_cast<int>(items.size())) : highlight;
      const int next = next_selectable(items, from, key == VK_DOWN ? 1 : -1);
      if (next >= 0) set_highlight(popup, next);
      return;
    }
    case VK_RIGHT:
      if (highlight >= 0 && items[static_cast<std::size_t>(highlight)].submenu) {
        open_submenu(loop, level, highlight);
        // A greyed item or a failed window opens nothing, so the highlight moves into the sub-menu
        // only when there is one.
        if (loop.open.size() > level + 1) {
          const auto sub_items = items_of(loop.open.back().menu);
          set_highlight(loop.open.back().window, next_selectable(sub_items, -1, 1));
        }
      }
      return;
    case VK_RETURN: activate(loop, level, highlight); return;
    default: return;
  }
}

bool is_ours(const MenuLoop& loop, HWND window) {
  return std::any_of(loop.open.begin(), loop.open.end(),
                     [&](const OpenPopup& p) { return p.window == window; });
}

}  // namespace

// Gives one span per item, separators included, so indices match the item list. A span holds its
// top but not its bottom, and the next one starts there, so a point falls into one item at most.
std::vector<ItemSpan> menu_item_spans(const std::vector<MenuItemRecord>& items) {
  std::vector<ItemSpan> spans;
  int top = kMenuPadding;
  for (const MenuItemRecord& item : items) {
    const int height = (item.flags & MF_SEPARATOR) ? kMenuSeparatorHeight : kMenuItemHeight;
    spans.push_back({top, top + height});
    top += height;
  }
  return spans;
}

bool is_selectable(const MenuItemRecord& item) {
  return !(item.flags & (MF_SEPARATOR | MF_GRAYED | MF_DISABLED));
}

LRESULT popup_menu_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_PAINT: paint(window); return 0;
    // Claims the background as erased, because paint fills the whole client area itself; erasing
    // first would flicker.
    case WM_ERASEBKGND: return 1;
    case WM_CLOSE: return 0;  // the menu loop closes its pop-ups itself
    default: return DefWindowProcW(window, message, wparam, lparam);
  }
}

// Returns the chosen item's id, 0 when the menu was dismissed, or -1 when no menu could be opened.
int track_popup_menu(HMENU menu, UINT flags, int x, int y, HWND owner) {
  if (current_loop) return -1;  // one menu at a time on a thread
  ensure_control_classes();
  MenuLoop loop;
  loop.owner = owner;
  HWND popup = create_popup(menu, x, y, flags, top_level_of(owner), nullptr);
  if (!popup) return -1;
  loop.open.push_back({popup, menu});
  kernel::current_device().trace().record("menu.popup",
                                          {{"items", std::to_string(items_of(menu).size())},
                                           {"pid", std::to_string(GetCurrentProcessId())}});
  // Set once the first pop-up exists, so the early returns above leave it null.
  current_loop = &loop;
  SetCapture(popup);
  while (!loop.done) {
    // A message dispatched in the last round may have destroyed the owner.
    if (!IsWindow(owner)) break;
    MSG msg{};
    const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
    if (got == 0) {
      // Posts the quit again, so that the program's own loop also sees it and ends.
      PostQuitMessage(static_cast<int>(msg.wParam));
      break;
    }
    if (got < 0) continue;
    switch (msg.message) {
      case WM_LBUTTONDOWN:
      case WM_LBUTTONDBLCLK:
      case WM_LBUTTONUP:
      case WM_MOUSEMOVE:
        // Stylus messages for other windows fall through and are dispatched as usual.
        if (is_ours(loop, msg.hwnd)) {
          on_stylus(loop, msg);
          continue;
        }
        break;
      // Keys are taken whichever window they are addressed to, so the focused control does not
      // react behind the menu.
      case WM_KEYDOWN: on_key(loop, static_cast<UINT>(msg.wParam)); continue;
      case WM_KEYUP:
      case WM_CHAR: continue;  // the menu has the keys while it is open
      default: break;
    }
    // Timers, paints and the rest reach their windows while the menu is open.
    DispatchMessageW(&msg);
    // Something else took the stylus: the menu goes, as when it is tapped outside.
    if (!loop.done && GetCapture() != loop.open.front().window) loop.done = true;
  }
  // Cleared before the windows are destroyed, so an EndMenu called by a handler during the closing
  // finds no menu.
  current_loop = nullptr;
  // Released before the pop-up holding the capture is destroyed.
  if (GetCapture() == loop.open.front().window) ReleaseCapture();
  close_from(loop, 0);
  if (GetCapture() && is_ours(loop, GetCapture())) ReleaseCapture();
  return loop.chosen;
}

}  // namespace ppc::controls

// The owner has to belong to the calling thread, as the menu loop receives messages for this
// thread alone.
BOOL TrackPopupMenuEx(HMENU menu, UINT flags, int x, int y, HWND owner, LPTPMPARAMS) {
  if (!IsMenu(menu)) {
    SetLastError(ERROR_INVALID_MENU_HANDLE);
    return FALSE;
  }
  if (!owner || !IsWindow(owner) ||
      GetWindowThreadProcessId(owner, nullptr) != GetCurrentThreadId()) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  // Lets the owner update the menu before it is measured. TPM_NONOTIFY suppresses this message but
  // not the ones open_submenu sends.
  if (!(flags & TPM_NONOTIFY))
    SendMessageW(owner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu), MAKELPARAM(0, FALSE));
  const int chosen = ppc::controls::track_popup_menu(menu, flags, x, y, owner);
  if (chosen < 0) return FALSE;
  // With TPM_RETURNCMD the result is the id itself, 0 for a dismissed menu, and no WM_COMMAND is
  // posted.
  if (flags & TPM_RETURNCMD) return chosen;
  // Posted rather than sent, so the owner handles the command after this call has returned.
  if (chosen > 0) PostMessageW(owner, WM_COMMAND, MAKEWPARAM(chosen, 0), 0);
  return TRUE;
}

BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int, HWND owner, const RECT*) {
  return TrackPopupMenuEx(menu, flags, x, y, owner, nullptr);
}

// Marks the loop of the calling thread as done; the pop-ups close when that loop next tests the
// flag, not inside this call.
BOOL EndMenu() {
  if (!ppc::controls::current_loop) return FALSE;
  ppc::controls::current_loop->done = true;
  return TRUE;
}
