/*
 * Runs the strip at the bottom of the screen, which the foreground program's buttons share with
 * notification icons. Layouts are computed afresh for painting, pressing and lifting, because the
 * program in front can change in between. A press is remembered in member fields with the stylus
 * captured, then completed or dropped when it lifts. Program buttons are reported by posting an
 * index to the program's own bar, icons by posting their callback message to their owner, and the
 * SIP button toggles the input panel directly.
 */
#include "shell/MenuBar.h"

#include "shell/InputPanel.h"
#include "shell/ProgramMenuBar.h"
#include "shell/ShellArt.h"
#include "shell/ShellLayout.h"

namespace ppc::shell {

namespace {

int bar_width(HWND window) {
  RECT client{};
  GetClientRect(window, &client);
  return client.right - client.left;
}

// An icon registered without a callback message gets nothing. The owner receives the icon's id in
// wParam and the stylus message in lParam.
void post_callback(const NotifyIcon& icon, UINT stylus_message) {
  if (icon.callback_message)
    PostMessageW(icon.owner, *icon.callback_message, icon.id, static_cast<LPARAM>(stylus_message));
}

void fit_to_screen(HWND window) {
  const gdi::Rect r =
      layout::menu_bar({GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)});
  SetWindowPos(window, nullptr, r.left, r.top, r.width(), r.height(),
               SWP_NOZORDER | SWP_NOACTIVATE);
  InvalidateRect(window, nullptr, TRUE);
}

// The casts to short keep the sign: with the stylus captured, a point may lie left of or above the
// bar, and 0xFFFF must read as -1.
gdi::Point point_of(LPARAM lparam) {
  return {static_cast<short>(lparam & 0xFFFF), static_cast<short>((lparam >> 16) & 0xFFFF)};
}

}  // namespace

void MenuBar::on_paint(HWND window) {
  PAINTSTRUCT paint{};
  HDC dc = BeginPaint(window, &paint);
  if (!dc) return;
  const int width = bar_width(window);
  const RECT all{0, 0, width, layout::kBarHeight};
  art::fill_gradient(dc, all, art::kMenuTop, art::kMenuBottom);
  HBRUSH edge = CreateSolidBrush(art::kMenuEdge);
  const RECT top_line{0, 0, width, 1};
  FillRect(dc, &top_line, edge);
  DeleteObject(edge);

  // The program in front may have a bar of its own: its buttons take the left end.
  const BarLayout bar = current_bar_layout(width);
  if (bar.bar) {
    draw_bar_buttons(dc, bar);
    if (bar.sip_button) draw_sip_button(dc, bar.sip_rect, shell_.input_panel_up());
  }

  const std::vector<NotifyIcon> icons = shell_.icons();
  for (std::size_t i = 0; i < icons.size(); ++i) {
    const auto slot = layout::icon_slot(static_cast<int>(i), width);
    // Stopping here, and at the first covered slot below, relies on later slots lying no further
    // right than earlier ones.
    if (!slot) break;
    if (slot->left < bar.right) break;  // covered by the program's buttons
    // An icon without a picture still uses up its slot, which keeps the drawn positions in line
    // with the indexes icon_index_at returns.
    if (!icons[i].picture) continue;
    const gdi::Rect picture = layout::icon_picture(*slot);
    DrawIconEx(dc, picture.left, picture.top, icons[i].picture, picture.width(), picture.height(),
               0, nullptr, DI_NORMAL);
  }
  EndPaint(window, &paint);
}

// Records what was pressed: pressed_part_ holds a program button's index, kSipPart or -1 for
// neither, while pressed_ marks an icon. At most one of the two is set after a press.
void MenuBar::on_button_down(HWND window, gdi::Point point) {
  pressed_part_ = -1;
  const BarLayout bar = current_bar_layout(bar_width(window));
  // Everything left of bar.right belongs to the program's bar, so a press in a gap between its
  // buttons does not reach an icon beneath.
  if (bar.bar && point.x < bar.right) {
    for (std::size_t i = 0; i < bar.buttons.size(); ++i)
      if (bar.buttons[i].rect.contains(point)) pressed_part_ = static_cast<int>(i);
    if (bar.sip_button && bar.sip_rect.contains(point)) pressed_part_ = kSipPart;
    pressed_bar_ = bar.bar;
    pressed_ = false;
    if (pressed_part_ >= 0 || pressed_part_ == kSipPart) SetCapture(window);
    return;
  }
  const std::vector<NotifyIcon> icons = shell_.icons();
  const auto index =
      layout::icon_index_at(point, static_cast<int>(icons.size()), bar_width(window));
  pressed_ = index.has_value();
  if (!index) return;
  const NotifyIcon& icon = icons[static_cast<std::size_t>(*index)];
  // Owner and id are kept instead of the index, since the icon list may shift before the stylus is
  // lifted.
  pressed_owner_ = icon.owner;
  pressed_id_ = icon.id;
  // Without the capture, lifting the stylus outside the bar would send the button-up elsewhere and
  // the press would never finish.
  SetCapture(window);
  post_callback(icon, WM_LBUTTONDOWN);
}

void MenuBar::on_button_up(HWND window, gdi::Point point) {
  if (pressed_part_ != -1) {
    // Copied and cleared before ReleaseCapture, which sends WM_CAPTURECHANGED, and that handler
    // resets the same field.
    const int part = pressed_part_;
    pressed_part_ = -1;
    ReleaseCapture();
    const BarLayout bar = current_bar_layout(bar_width(window));
    // Another program may have come to the front during the press; its button at the same index
    // must not be triggered.
    if (bar.bar != pressed_bar_) return;
    if (part == kSipPart) {
      if (bar.sip_rect.contains(point)) show_input_panel(!shell_.input_panel_up());
      return;
    }
    // The stylus has to be lifted on the button it went down on; sliding off cancels the press.
    // The size check covers a bar that lost buttons meanwhile.
    if (static_cast<std::size_t>(part) < bar.buttons.size() &&
        bar.buttons[static_cast<std::size_t>(part)].rect.contains(point))
      PostMessageW(bar.bar, kMenuBarPressMessage, static_cast<WPARAM>(part), 0);
    return;
  }
  // Unlike the buttons, an icon gets its WM_LBUTTONUP wherever the stylus is lifted, to pair with
  // the WM_LBUTTONDOWN already posted.
  if (!pressed_) return;
  pressed_ = false;
  ReleaseCapture();
  // The icon may have gone (or changed its message) since the stylus went down.
  for (const NotifyIcon& icon : shell_.icons()) {
    if (icon.owner == pressed_owner_ && icon.id == pressed_id_) {
      post_callback(icon, WM_LBUTTONUP);
      return;
    }
  }
}

LRESULT MenuBar::procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_CREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lparam);
    // Ties the MenuBar passed at creation to its window, so the object must live as long as the
    // window does.
    SetWindowLongW(window, GWL_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    return 0;
  }
  auto* bar = reinterpret_cast<MenuBar*>(GetWindowLongW(window, GWL_USERDATA));
  if (!bar) return DefWindowProcW(window, message, wparam, lparam);
  switch (message) {
    case WM_DESTROY:
      // A bar that has already been replaced must not clear its successor's handle.
      if (bar->shell_.menu_bar() == window) bar->shell_.set_menu_bar(nullptr);
      SetWindowLongW(window, GWL_USERDATA, 0);
      return 0;
    case WM_ERASEBKGND: return 1;  // WM_PAINT covers every pixel
    case WM_PAINT: bar->on_paint(window); return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: bar->on_button_down(window, point_of(lparam)); return 0;
    case WM_LBUTTONUP: bar->on_button_up(window, point_of(lparam)); return 0;
    case WM_CAPTURECHANGED:
      // Another window took the stylus: this press will not be finished here.
      if (reinterpret_cast<HWND>(lparam) != window) {
        bar->pressed_ = false;
        bar->pressed_part_ = -1;
      }
      return 0;
    // Any setting change refits and repaints the strip, including the one broadcast when the input
    // panel moves.
    case WM_SETTINGCHANGE: fit_to_screen(window); return 0;
    case WM_CLOSE: return 0;  // the bar is part of the screen: closing it from outside does nothing
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

bool MenuBar::register_class() {
  WNDCLASSW description{};
  description.lpfnWndProc = procedure;
  description.lpszClassName = kMenuBarClass;
  return RegisterClassW(&description) != 0;
}

// Needs register_class to have succeeded. The bar is visible from the start, and WS_EX_NOACTIVATE
// leaves the program in front active when the strip is tapped.
HWND MenuBar::create() {
  const gdi::Rect r =
      layout::menu_bar({GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)});
  HWND window =
      CreateWindowExW(WS_EX_TOPMOST | WS_EX_NOACTIVATE, kMenuBarClass, u"", WS_POPUP | WS_VISIBLE,
                      r.left, r.top, r.width(), r.height(), nullptr, nullptr, nullptr, this);
  if (window) shell_.set_menu_bar(window);
  return window;
}

}  // namespace ppc::shell
