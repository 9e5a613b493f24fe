#include "controls/Button.h"

#include <string>

#include "ppc/controls.h"

namespace ppc::controls {

namespace {

// Bits of the state word beyond the public BST_ ones.
constexpr LONG_PTR kHoldsStylus = 0x100;

LONG_PTR state_of(HWND button) { return GetWindowLongW(button, 0); }
void set_state(HWND button, LONG_PTR state) {
  if (state_of(button) == state) return;
  SetWindowLongW(button, 0, state);
  InvalidateRect(button, nullptr, FALSE);
}
void set_bits(HWND button, LONG_PTR bits, bool on) {
  const LONG_PTR state = state_of(button);
  set_state(button, on ? state | bits : state & ~bits);
}

bool inside(HWND button, LPARAM point) {
  RECT client{};
  GetClientRect(button, &client);
  return PtInRect(&client, POINT{GET_X_LPARAM(point), GET_Y_LPARAM(point)}) != FALSE;
}

std::u16string text_of(HWND window) {
  std::u16string text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, u'\0');
  text.resize(
      static_cast<std::size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
  return text;
}

void on_stylus_down(HWND button) {
  if (!IsWindowEnabled(button)) return;
  SetCapture(button);
  set_bits(button, BST_PUSHED | kHoldsStylus, true);
}

void on_stylus_move(HWND button, LPARAM point) {
  if (!(state_of(button) & kHoldsStylus)) return;
  set_bits(button, BST_PUSHED, inside(button, point));
}

void on_stylus_up(HWND button, LPARAM point) {
  if (!(state_of(button) & kHoldsStylus)) return;
  const bool click = inside(button, point);
  set_bits(button, BST_PUSHED | kHoldsStylus, false);
  // The capture goes before the parent hears of the click: the parent may destroy the button.
  ReleaseCapture();
  if (click) notify_clicked(button);
}

void on_capture_lost(HWND button, HWND new_capture) {
  if (new_capture != button) set_bits(button, BST_PUSHED | kHoldsStylus, false);
}

void on_key(HWND button, UINT key, bool down) {
  if (key != VK_SPACE || !IsWindowEnabled(button)) return;
  if (down) {
    set_bits(button, BST_PUSHED, true);
  } else if (state_of(button) & BST_PUSHED) {
    set_bits(button, BST_PUSHED, false);
    notify_clicked(button);
  }
}

void paint(HWND button) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(button, &ps);
  if (!dc) return;
  RECT r{};
  GetClientRect(button, &r);
  const LONG_PTR state = state_of(button);
  const bool pushed = (state & BST_PUSHED) != 0;
  const bool is_default =
      (static_cast<DWORD>(GetWindowLongW(button, GWL_STYLE)) & BS_TYPEMASK) == BS_DEFPUSHBUTTON;
  HWND parent = GetParent(button);
  auto face = reinterpret_cast<HBRUSH>(SendMessageW(parent ? parent : button, WM_CTLCOLORBTN,
                                                    reinterpret_cast<WPARAM>(dc),
                                                    reinterpret_cast<LPARAM>(button)));
  if (pushed) {
    FillRect(dc, &r, GetSysColorBrush(COLOR_WINDOWTEXT));
    SetTextColor(dc, GetSysColor(COLOR_WINDOW));
  } else {
    FillRect(dc, &r, face ? face : GetSysColorBrush(COLOR_BTNFACE));
    if (!IsWindowEnabled(button)) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
  }
  HGDIOBJ old_pen = SelectObject(dc, GetStockObject(BLACK_PEN));
  HGDIOBJ old_brush = SelectObject(dc, GetStockObject(NULL_BRUSH));
  Rectangle(dc, r.left, r.top, r.right, r.bottom);
  if (is_default) Rectangle(dc, r.left + 1, r.top + 1, r.right - 1, r.bottom - 1);
  SelectObject(dc, old_brush);
  SelectObject(dc, old_pen);
  SetBkMode(dc, TRANSPARENT);
  const std::u16string text = text_of(button);
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &r,
            DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  EndPaint(button, &ps);
}

}  // namespace

void notify_clicked(HWND button) {
  HWND parent = GetParent(button);
  if (!parent) return;
  SendMessageW(parent, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(button), BN_CLICKED),
               reinterpret_cast<LPARAM>(button));
}

LRESULT button_procedure(HWND button, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: on_stylus_down(button); return 0;
    case WM_MOUSEMOVE: on_stylus_move(button, lparam); return 0;
    case WM_LBUTTONUP: on_stylus_up(button, lparam); return 0;
    case WM_CAPTURECHANGED: on_capture_lost(button, reinterpret_cast<HWND>(lparam)); return 0;
    case WM_KEYDOWN: on_key(button, static_cast<UINT>(wparam), true); return 0;
    case WM_KEYUP: on_key(button, static_cast<UINT>(wparam), false); return 0;
    case WM_SETFOCUS: set_bits(button, BST_FOCUS, true); return 0;
    case WM_KILLFOCUS: set_bits(button, BST_FOCUS, false); return 0;
    case WM_ENABLE: InvalidateRect(button, nullptr, FALSE); return 0;
    case WM_SETTEXT: {
      const LRESULT done = DefWindowProcW(button, message, wparam, lparam);
      InvalidateRect(button, nullptr, FALSE);
      return done;
    }
    case WM_ERASEBKGND: return 1;  // the paint covers every pixel
    case WM_PAINT: paint(button); return 0;
    case BM_GETSTATE: return state_of(button) & (BST_PUSHED | BST_FOCUS);
    case BM_SETSTATE: set_bits(button, BST_PUSHED, wparam != 0); return 0;
    case BM_SETSTYLE: {
      const auto style = static_cast<DWORD>(GetWindowLongW(button, GWL_STYLE));
      SetWindowLongW(button, GWL_STYLE,
                     static_cast<LONG_PTR>((style & ~BS_TYPEMASK) | (wparam & BS_TYPEMASK)));
      if (lparam) InvalidateRect(button, nullptr, FALSE);
      return 0;
    }
    case BM_CLICK:
      if (IsWindowEnabled(button)) notify_clicked(button);
      return 0;
    default: return DefWindowProcW(button, message, wparam, lparam);
  }
}

}  // namespace ppc::controls
