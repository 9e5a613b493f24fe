/*
 * Draws an on-screen keyboard, turns taps on it into input for the window in front, and keeps the
 * rest of the screen in step as it rises and falls. The shell holds the up or down state and the
 * panel's window handle, and the API calls, the menu bar's button and the driver's message all
 * change that state through show_input_panel. One function computes the key rectangles for both
 * painting and tapping, and another computes dialog rectangles for SHInitDialog and for later
 * resizing. The window class must be registered before the panel is created.
 */
#include "shell/InputPanel.h"

#include <array>
#include <string>
#include <string_view>

#include "controls/DialogWindow.h"
#include "kernel/Current.h"
#include "kernel/Device.h"
#include "shell/ShellLayout.h"
#include "user/UserCall.h"

namespace ppc::shell {

namespace {

// The keys, row by row; '\b' is Backspace and ' ' the space bar.
constexpr std::array<std::u16string_view, 4> kRows = {u"1234567890\b", u"qwertyuiop", u"asdfghjkl",
                                                      u"zxcvbnm "};
constexpr int kRowHeight = kInputPanelHeight / 4;

struct Key {
  char16_t c;
  gdi::Rect rect;
};

// Lays the keys out in client coordinates, with later rows shifted by half a key each. At width
// 240 a key is 21 wide and the rows start at 0, 10, 21 and 31. The last row's seven letters end at
// 178, so the space bar is 240 - 178 - 2 = 60 wide.
std::vector<Key> keys_for(int width) {
  std::vector<Key> keys;
  const int key_width = width / 11;
  for (std::size_t row = 0; row < kRows.size(); ++row) {
    const std::u16string_view letters = kRows[row];
    int x = static_cast<int>(row) * key_width / 2;
    for (char16_t c : letters) {
      // The space bar takes what is left of its row.
      const int w = c == u' ' ? width - x - 2 : key_width;
      const int top = static_cast<int>(row) * kRowHeight;
      keys.push_back({c, {x, top, x + w, top + kRowHeight}});
      x += w;
    }
  }
  return keys;
}

// SHIDIF_FULLSCREENNOMENUBAR alone is left out because its rectangle does not depend on the panel,
// so there is nothing to resize.
bool sized_by_shell(DWORD flags) { return (flags & (SHIDIF_SIZEDLG | SHIDIF_SIZEDLGFULLSCREEN)); }

// An EnumWindows callback; `up` is the panel's new state. It returns TRUE even for windows it
// skips, since FALSE would end the enumeration before the remaining windows were seen.
BOOL resize_sized_dialog(HWND window, LPARAM up) {
  const auto stored = controls::dialog_value(window, controls::kDialogShellFlagsSlot);
  if (!stored || *stored == 0 || !IsWindowVisible(window)) return TRUE;
  // Undoes the plus one with which SHInitDialog stores the flags; a stored 0 means the window was
  // never set up there.
  const auto flags = static_cast<DWORD>(*stored - 1);
  if (!sized_by_shell(flags)) return TRUE;
  const gdi::Rect r = sized_dialog_rect(
      flags, {GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)}, up != 0);
  SetWindowPos(window, nullptr, r.left, r.top, r.width(), r.height(),
               SWP_NOZORDER | SWP_NOACTIVATE);
  return TRUE;
}

}  // namespace

// The panel rests on the menu bar: on a 320-pixel-high screen its top is 240 less the bar height.
gdi::Rect input_panel_rect(gdi::Size screen) {
  const int bottom = screen.height - layout::kBarHeight;
  return {0, bottom - kInputPanelHeight, screen.width, bottom};
}

// The top always leaves room for the navigation bar. The bottom gives way to the menu bar, and to
// the panel when it is up, unless SHIDIF_FULLSCREENNOMENUBAR takes the dialog down to the screen's
// edge.
gdi::Rect sized_dialog_rect(DWORD flags, gdi::Size screen, bool panel_up) {
  int bottom = screen.height;
  if (!(flags & SHIDIF_FULLSCREENNOMENUBAR)) {
    bottom -= layout::kBarHeight;
    if (panel_up) bottom -= kInputPanelHeight;
  }
  // On a very short screen the bottom could end up above the top; the max turns that into an empty
  // rectangle instead of a negative height.
  return {0, layout::kBarHeight, screen.width, std::max(bottom, layout::kBarHeight)};
}

bool show_input_panel(bool up) {
  kernel::Device& device = kernel::current_device();
  Shell* shell = Shell::of(device);
  if (!shell) return false;
  // The shell's state changes before any window does, since painting and SipGetInfo read it. When
  // it did not change, the call succeeds without resizing or notifying anything.
  if (!shell->set_input_panel_up(up)) return true;
  device.trace().record(up ? "sip.show" : "sip.hide");
  if (HWND panel = shell->input_panel()) {
    SetWindowPos(panel, HWND_TOPMOST, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | (up ? SWP_SHOWWINDOW : SWP_HIDEWINDOW));
  }
  EnumWindows(resize_sized_dialog, up ? 1 : 0);
  // The strip shows the panel's state on its SIP button, so it has to be repainted.
  if (HWND strip = shell->menu_bar()) InvalidateRect(strip, nullptr, TRUE);
  // Posted after the dialogs have been resized, so a program handling it finds them at their new
  // size.
  PostMessageW(HWND_BROADCAST, WM_SETTINGCHANGE, SPI_SETSIPINFO, 0);
  return true;
}

void InputPanel::on_paint(HWND window) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(window, &ps);
  if (!dc) return;
  RECT client{};
  GetClientRect(window, &client);
  FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
  SetBkMode(dc, TRANSPARENT);
  HGDIOBJ old_pen = SelectObject(dc, GetStockObject(BLACK_PEN));
  HGDIOBJ old_brush = SelectObject(dc, GetStockObject(WHITE_BRUSH));
  for (const Key& key : keys_for(client.right - client.left)) {
    RECT r = key.rect.to_api();
    // Starting one pixel in from the left and top leaves a gap between neighbouring keys.
    Rectangle(dc, r.left + 1, r.top + 1, r.right, r.bottom);
    const std::u16string label = key.c == u'\b' ? u"\u2190" : std::u16string(1, key.c);
    DrawTextW(dc, label.c_str(), static_cast<int>(label.size()), &r,
              DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  }
  SelectObject(dc, old_brush);
  SelectObject(dc, old_pen);
  EndPaint(window, &ps);
}

// `point` is in client coordinates, like the key rectangles. A tap outside the keys, such as in
// the indent of a lower row, types nothing.
void InputPanel::on_tap(gdi::Point point) {
  RECT client{};
  GetClientRect(shell_.input_panel(), &client);
  for (const Key& key : keys_for(client.right - client.left)) {
    if (!key.rect.contains(point)) continue;
    // The panel types into the focused control of the window in front, as a keyboard does.
    user::UserCall call;
    // Backspace goes out as a key press and release, the other keys as characters.
    if (key.c == u'\b') {
      call.wm.stylus().key(VK_BACK, true);
      call.wm.stylus().key(VK_BACK, false);
    } else {
      call.wm.stylus().character(key.c);
    }
    return;
  }
}

LRESULT InputPanel::procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_CREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lparam);
    // Keeps the InputPanel passed to CreateWindowExW with the window, so the object must outlive
    // it. Messages that come before this, or after WM_DESTROY clears it, get default handling.
    SetWindowLongW(window, GWL_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    return 0;
  }
  auto* panel = reinterpret_cast<InputPanel*>(GetWindowLongW(window, GWL_USERDATA));
  if (!panel) return DefWindowProcW(window, message, wparam, lparam);
  switch (message) {
    case WM_DESTROY:
      // Clears the shell's handle only if it still names this window, so that a newer panel is not
      // forgotten.
      if (panel->shell_.input_panel() == window) panel->shell_.set_input_panel(nullptr);
      SetWindowLongW(window, GWL_USERDATA, 0);
      return 0;
    // Reports the background as erased because on_paint fills the whole client area, which avoids
    // painting it twice.
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: panel->on_paint(window); return 0;
    case WM_LBUTTONDOWN: panel->on_tap({GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)}); return 0;
    case WM_SETTINGCHANGE: {
      // This is the notice show_input_panel broadcasts and the panel's place does not depend on
      // it; other changes may mean a new screen size, so the place is computed again.
      if (wparam == SPI_SETSIPINFO) return 0;
      const gdi::Rect r =
          input_panel_rect({GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)});
      SetWindowPos(window, nullptr, r.left, r.top, r.width(), r.height(),
                   SWP_NOZORDER | SWP_NOACTIVATE);
      return 0;
    }
    case kInputPanelShowMessage: show_input_panel(wparam != 0); return 0;
    case WM_CLOSE: return 0;
    default: return DefWindowProcW(window, message, wparam, lparam);
  }
}

bool InputPanel::register_class() {
  WNDCLASSW description{};
  description.lpfnWndProc = procedure;
  description.lpszClassName = kInputPanelClass;
  return RegisterClassW(&description) != 0;
}

// Created without WS_VISIBLE, so it stays hidden until show_input_panel. WS_EX_NOACTIVATE keeps a
// tap from making the panel the active window, which would take the focus from the control being
// typed into.
HWND InputPanel::create() {
  const gdi::Rect r =
      input_panel_rect({GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)});
  HWND window =
      CreateWindowExW(WS_EX_TOPMOST | WS_EX_NOACTIVATE, kInputPanelClass, u"", WS_POPUP, r.left,
                      r.top, r.width(), r.height(), nullptr, nullptr, nullptr, this);
  if (window) shell_.set_input_panel(window);
  return window;
}

}  // namespace ppc::shell

// Only the SIPF_ON bit is looked at; flags without it lower the panel.
BOOL SipShowIM(DWORD flags) {
  if (!ppc::shell::show_input_panel((flags & SIPF_ON) != 0)) {
    SetLastError(ERROR_NOT_SUPPORTED);
    return FALSE;
  }
  return TRUE;
}

// The window is only checked, and null is accepted; the preference takes effect at once for the
// whole device. SIP_UNCHANGED and SIP_INPUTDIALOG succeed without doing anything.
BOOL SHSipPreference(HWND window, SIPSTATE state) {
  if (window && !IsWindow(window)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  switch (state) {
    case SIP_UP: return SipShowIM(SIPF_ON);
    case SIP_DOWN:
    case SIP_FORCEDOWN: return SipShowIM(SIPF_OFF);
    case SIP_UNCHANGED:
    case SIP_INPUTDIALOG: return TRUE;
    default: SetLastError(ERROR_INVALID_PARAMETER); return FALSE;
  }
}

BOOL SipGetInfo(SIPINFO* info) {
  if (!info || info->cbSize != sizeof(SIPINFO)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  ppc::shell::Shell* shell = ppc::shell::Shell::of(ppc::kernel::current_device());
  if (!shell) {
    SetLastError(ERROR_NOT_SUPPORTED);
    return FALSE;
  }
  const bool up = shell->input_panel_up();
  const ppc::gdi::Size screen{GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  const ppc::gdi::Rect panel = ppc::shell::input_panel_rect(screen);
  // The panel's rectangle is reported even while it is down; SIPF_ON or SIPF_OFF tells which it
  // is.
  info->fdwFlags = SIPF_DOCKED | (up ? SIPF_ON : SIPF_OFF);
  info->rcSipRect = panel.to_api();
  // The area left between the navigation bar and whatever is lowest: the panel's top when it is
  // up, else the menu bar's top.
  info->rcVisibleDesktop = RECT{0, ppc::shell::layout::kBarHeight, screen.width,
                                up ? panel.top : screen.height - ppc::shell::layout::kBarHeight};
  return TRUE;
}
