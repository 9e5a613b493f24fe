/*
 * Gives each program window a hidden worker window that holds its menu, and works out and draws
 * that menu as buttons for the shell's strip. Creating a bar stores the menu and flags in the
 * worker's extra bytes; the layout functions read them back through the window manager for
 * whichever window is in front. A button is known by its position with separators left out, and
 * the same count is used for layout and for presses. The worker owns the menu from the moment it
 * is stored until WM_DESTROY.
 */
#include "shell/ProgramMenuBar.h"

#include <algorithm>

#include "controls/PopupMenu.h"
#include "kernel/CaseFold.h"
#include "kernel/Current.h"
#include "kernel/Device.h"
#include "kernel/Text.h"
#include "ppc/menus.h"
#include "shell/InputPanel.h"
#include "shell/Shell.h"
#include "shell/ShellArt.h"
#include "shell/ShellLayout.h"
#include "user/UserCall.h"

namespace ppc::shell {

namespace {

constexpr int kButtonPadding = 8;  // each side of a button's text
constexpr int kMinButtonWidth = 36;
constexpr int kSipButtonWidth = 28;

// Finds the bar by ownership instead of a stored link. Windows that are not live are passed over,
// so one being destroyed is not taken for the current bar. The check on the extra bytes guarantees
// that callers can read both slots.
const user::Window* bar_of(const user::WindowManager& wm, HWND owner) {
  const user::Window* w = wm.tree().find(owner);
  if (!w) return nullptr;
  for (const user::Window* top : wm.tree().top_levels()) {
    if (top->owner == w && top->stage == user::WindowStage::Live && top->window_class &&
        kernel::equal_folded(top->window_class->name, kMenuWorkerClass) &&
        top->extra.size() >= static_cast<std::size_t>(kMenuWorkerExtraBytes))
      return top;
  }
  return nullptr;
}

// Separators get no button, so an index into the result is not an index into the menu. The
// rectangles stay empty until current_bar_layout fills them in.
std::vector<BarButton> buttons_of(const user::WindowManager& wm, const user::Window& bar) {
  std::vector<BarButton> out;
  const auto menu = reinterpret_cast<HMENU>(bar.extra[kMenuWorkerMenuSlot]);
  const user::MenuRecord* record = wm.menus().find(menu);
  if (!record) return out;
  for (const user::MenuItemRecord& item : record->items) {
    if (item.flags & MF_SEPARATOR) continue;
    BarButton b;
    b.text = item.text;
    b.id = item.id;
    b.popup = item.submenu != nullptr;
    b.enabled = !(item.flags & (MF_GRAYED | MF_DISABLED));
    out.push_back(std::move(b));
  }
  return out;
}

HMENU bar_menu(HWND bar) {
  return reinterpret_cast<HMENU>(GetWindowLongW(bar, kMenuWorkerMenuSlot));
}

// What a tap on the button at `position` does, on the program's thread.
void press(HWND bar, int position) {
  HWND owner = GetWindow(bar, GW_OWNER);
  HMENU menu = bar_menu(bar);
  if (!owner || !menu) return;
  // The position counts buttons, which leave out separators.
  int index = -1;
  for (int i = 0, seen = 0; i < GetMenuItemCount(menu); ++i) {
    if (GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION) & MF_SEPARATOR) continue;
    if (seen++ == position) {
      index = i;
      break;
    }
  }
  // The menu can change between the stylus going down and this message arriving; a position that
  // no longer has a button is ignored.
  if (index < 0) return;
  const UINT state = GetMenuState(menu, static_cast<UINT>(index), MF_BYPOSITION);
  if (state & (MF_GRAYED | MF_DISABLED)) return;
  if (HMENU popup = GetSubMenu(menu, index)) {
    const BarLayout layout = current_bar_layout(GetSystemMetrics(SM_CXSCREEN));
    int x = 0;
    // The layout is that of the foreground window at this moment, which may no longer be this
    // bar's owner. If it has too few buttons, the menu opens at the left edge.
    if (position < static_cast<int>(layout.buttons.size()))
      x = layout.buttons[static_cast<std::size_t>(position)].rect.left;
    // The top edge of the strip. With TPM_BOTTOMALIGN the menu stands on it and opens upward.
    const int y = GetSystemMetrics(SM_CYSCREEN) - layout::kBarHeight;
    // Sent, not posted, so that the owner can enable or change items before the menu is shown.
    SendMessageW(owner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(popup),
                 MAKELPARAM(position, FALSE));
    const int chosen =
        controls::track_popup_menu(popup, TPM_LEFTALIGN | TPM_BOTTOMALIGN, x, y, owner);
    // Posted, so the command runs from the owner's message loop after this handler has returned. A
    // result of zero or less posts nothing.
    if (chosen > 0) PostMessageW(owner, WM_COMMAND, MAKEWPARAM(chosen, 0), 0);
    return;
  }
  PostMessageW(owner, WM_COMMAND, MAKEWPARAM(GetMenuItemID(menu, index), 0), 0);
}

void repaint_strip() {
  if (Shell* shell = Shell::of(kernel::current_device()))
    if (HWND strip = shell->menu_bar()) InvalidateRect(strip, nullptr, TRUE);
}

LRESULT worker_procedure(HWND bar, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case kMenuBarPressMessage: press(bar, static_cast<int>(wparam)); return 0;
    case SHCMBM_GETMENU: return reinterpret_cast<LRESULT>(bar_menu(bar));
    case SHCMBM_GETSUBMENU: {
      HMENU menu = bar_menu(bar);
      return menu ? reinterpret_cast<LRESULT>(GetSubMenu(menu, static_cast<int>(lparam))) : 0;
    }
    case WM_DESTROY: {
      // The menu was never attached with SetMenu, so the system would not destroy it with the
      // window. Clearing the slot keeps later calls from using the dead handle.
      if (HMENU menu = bar_menu(bar)) DestroyMenu(menu);
      SetWindowLongW(bar, kMenuWorkerMenuSlot, 0);
      repaint_strip();
      return 0;
    }
    default: return DefWindowProcW(bar, message, wparam, lparam);
  }
}

bool register_worker_class() {
  WNDCLASSW existing{};
  // Registering a class twice fails, so a process creating its second bar stops here with success.
  if (GetClassInfoW(nullptr, kMenuWorkerClass, &existing)) return true;
  WNDCLASSW description{};
  description.lpfnWndProc = worker_procedure;
  description.cbWndExtra = kMenuWorkerExtraBytes;
  description.lpszClassName = kMenuWorkerClass;
  return RegisterClassW(&description) != 0;
}

}  // namespace

BarLayout foreground_bar_buttons(user::WindowManager& wm) {
  BarLayout layout;
  const user::Window* bar = bar_of(wm, wm.activation().foreground());
  if (!bar) return layout;
  layout.bar = bar->handle;
  layout.buttons = buttons_of(wm, *bar);
  // The flag hides the button, so it shows by default. Without a bar, the early return leaves it
  // off.
  layout.sip_button =
      !(static_cast<DWORD>(bar->extra[kMenuWorkerFlagsSlot]) & SHCMBF_HIDESIPBUTTON);
  return layout;
}

BarLayout current_bar_layout(int strip_width) {
  BarLayout layout;
  {
    user::UserCall call;
    // The lock held by the call covers only this copy; the text is measured after the block ends.
    layout = foreground_bar_buttons(call.wm);
  }
  // With no bar, right stays 0 and the icons may use the whole strip.
  if (!layout.bar) return layout;
  HDC dc = GetDC(nullptr);
  int x = 0;
  for (BarButton& b : layout.buttons) {
    RECT r{0, 0, 0, 0};
    DrawTextW(dc, b.text.c_str(), static_cast<int>(b.text.size()), &r, DT_SINGLELINE | DT_CALCRECT);
    // Text 15 pixels wide needs 15 + 2 * 8 = 31 and is raised to 36; text 40 wide gets 56. Placed
    // in turn they cover 0 to 36 and 36 to 92, and the panel button 92 to 120. In a strip 100 wide
    // that last one is cut to 92 to 100, and anything after the edge would get zero width.
    const int width = std::max(kMinButtonWidth, static_cast<int>(r.right) + 2 * kButtonPadding);
    b.rect = {x, 0, std::min(x + width, strip_width), layout::kBarHeight};
    x = b.rect.right;
  }
  ReleaseDC(nullptr, dc);
  if (layout.sip_button) {
    layout.sip_rect = {x, 0, std::min(x + kSipButtonWidth, strip_width), layout::kBarHeight};
    x = layout.sip_rect.right;
  }
  layout.right = x;
  return layout;
}

// Uses the font already selected in the DC, so the texts fit their rectangles only if it is the
// one they were measured with. The divider lies inside the last pixel column of each button, 4
// pixels short at top and bottom.
void draw_bar_buttons(HDC dc, const BarLayout& layout) {
  SetBkMode(dc, TRANSPARENT);
  HBRUSH edge = CreateSolidBrush(art::kMenuEdge);
  for (const BarButton& b : layout.buttons) {
    SetTextColor(dc, GetSysColor(b.enabled ? COLOR_MENUTEXT : COLOR_GRAYTEXT));
    RECT r = b.rect.to_api();
    DrawTextW(dc, b.text.c_str(), static_cast<int>(b.text.size()), &r,
              DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    const RECT divider{r.right - 1, 4, r.right, layout::kBarHeight - 4};
    FillRect(dc, &divider, edge);
  }
  DeleteObject(edge);
}

// The picture is 18 by 12 and centred: in a button 28 wide it starts (28 - 18) / 2 = 5 pixels in.
void draw_sip_button(HDC dc, const gdi::Rect& rect, bool panel_up) {
  // A small keyboard: a frame with two rows of keys, filled while the panel is up.
  const int left = rect.left + (rect.width() - 18) / 2;
  const int top = (layout::kBarHeight - 12) / 2;
  HGDIOBJ old_pen = SelectObject(dc, GetStockObject(BLACK_PEN));
  HGDIOBJ old_brush = SelectObject(dc, GetStockObject(panel_up ? GRAY_BRUSH : WHITE_BRUSH));
  Rectangle(dc, left, top, left + 18, top + 12);
  SelectObject(dc, old_brush);
  SelectObject(dc, old_pen);
  HBRUSH keys = CreateSolidBrush(RGB(0, 0, 0));
  for (int row = 0; row < 2; ++row)
    for (int k = 0; k < 4; ++k) {
      // Each key is one pixel, three apart, with the second row shifted right by one: row 1, key 2
      // lies at left + 10, top + 6.
      const RECT key{left + 3 + k * 3 + row, top + 3 + row * 3, left + 4 + k * 3 + row,
                     top + 4 + row * 3};
      FillRect(dc, &key, keys);
    }
  const RECT space{left + 5, top + 9, left + 13, top + 10};
  FillRect(dc, &space, keys);
  DeleteObject(keys);
}

}  // namespace ppc::shell

// The menu is obtained and the class registered before an existing bar is destroyed, so a failure
// in either leaves the old bar in place. Up to the point where the menu goes into the slot, each
// failing path has to destroy it itself.
BOOL SHCreateMenuBar(PSHMENUBARINFO info) {
  using namespace ppc::shell;
  if (!info || info->cbSize != sizeof(SHMENUBARINFO)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (!info->hwndParent || !IsWindow(info->hwndParent)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  // An empty bar still has a menu, empty, which the program may fill (SHCMBM_GETMENU).
  HMENU menu = (info->dwFlags & SHCMBF_EMPTYBAR)
                   ? CreateMenu()
                   : LoadMenuW(info->hInstRes, MAKEINTRESOURCE(info->nToolBarId));
  if (!menu) return FALSE;
  if (!register_worker_class()) {
    if (menu) DestroyMenu(menu);
    return FALSE;
  }
  // A window has one bar: a second one replaces the first.
  if (HWND old = SHFindMenuBar(info->hwndParent)) DestroyWindow(old);
  // Without WS_VISIBLE and with no size, the window never shows; it only holds the menu and
  // receives presses. Making hwndParent its owner is what lets bar_of find it, and also means the
  // system destroys it along with that window.
  HWND bar = CreateWindowExW(WS_EX_NOACTIVATE, kMenuWorkerClass, u"", WS_POPUP, 0, 0, 0, 0,
                             info->hwndParent, nullptr, info->hInstRes, nullptr);
  if (!bar) {
    if (menu) DestroyMenu(menu);
    return FALSE;
  }
  SetWindowLongW(bar, kMenuWorkerMenuSlot, reinterpret_cast<LONG_PTR>(menu));
  SetWindowLongW(bar, kMenuWorkerFlagsSlot, static_cast<LONG_PTR>(info->dwFlags));
  info->hwndMB = bar;
  ppc::kernel::current_device().trace().record(
      "shell.menu_bar", {{"pid", std::to_string(GetCurrentProcessId())},
                         {"buttons", std::to_string(GetMenuItemCount(menu))}});
  // Comes last, so that the strip is repainted after both slots are set.
  repaint_strip();
  return TRUE;
}

// The window record is used only while the call object is alive; just the handle leaves the
// function, null if the window has no bar.
HWND SHFindMenuBar(HWND window) {
  ppc::user::UserCall call;
  const ppc::user::Window* bar = ppc::shell::bar_of(call.wm, window);
  return bar ? bar->handle : nullptr;
}
