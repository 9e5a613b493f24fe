#include "controls/StaticText.h"

#include <string>

#include "ppc/controls.h"

namespace ppc::controls {

namespace {

std::u16string text_of(HWND window) {
  std::u16string text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, u'\0');
  text.resize(
      static_cast<std::size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
  return text;
}

void paint(HWND window) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(window, &ps);
  if (!dc) return;
  RECT client{};
  GetClientRect(window, &client);
  HWND parent = GetParent(window);
  auto brush = reinterpret_cast<HBRUSH>(SendMessageW(parent ? parent : window, WM_CTLCOLORSTATIC,
                                                     reinterpret_cast<WPARAM>(dc),
                                                     reinterpret_cast<LPARAM>(window)));
  if (!IsWindowEnabled(window)) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
  paint_static_text(dc, client, text_of(window),
                    static_cast<DWORD>(GetWindowLongW(window, GWL_STYLE)),
                    brush ? brush : GetSysColorBrush(COLOR_STATIC));
  EndPaint(window, &ps);
}

}  // namespace

UINT static_text_format(DWORD style) {
  UINT format = DT_EXPANDTABS;
  switch (style & SS_TYPEMASK) {
    case SS_CENTER: format |= DT_CENTER | DT_WORDBREAK; break;
    case SS_RIGHT: format |= DT_RIGHT | DT_WORDBREAK; break;
    case SS_LEFTNOWORDWRAP: format |= DT_LEFT | DT_SINGLELINE; break;
    default: format |= DT_LEFT | DT_WORDBREAK; break;
  }
  if (style & SS_CENTERIMAGE) format = (format & ~DT_WORDBREAK) | DT_SINGLELINE | DT_VCENTER;
  if (style & SS_NOPREFIX) format |= DT_NOPREFIX;
  return format;
}

void paint_static_text(HDC dc, const RECT& rect, std::u16string_view text, DWORD style,
                       HBRUSH background) {
  if (background) FillRect(dc, &rect, background);
  RECT area = rect;
  const int old_mode = SetBkMode(dc, TRANSPARENT);
  DrawTextW(dc, text.data(), static_cast<int>(text.size()), &area, static_text_format(style));
  SetBkMode(dc, old_mode);
}

int static_text_height(std::u16string_view text, int width, DWORD style) {
  HDC dc = GetDC(nullptr);
  if (!dc) return 0;
  RECT area{0, 0, width, 0};
  DrawTextW(dc, text.data(), static_cast<int>(text.size()), &area,
            static_text_format(style) | DT_CALCRECT);
  ReleaseDC(nullptr, dc);
  return area.bottom - area.top;
}

LRESULT static_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_PAINT: paint(window); return 0;
    case WM_ERASEBKGND: return 1;  // the paint fills the background itself
    case WM_SETTEXT: {
      const LRESULT done = DefWindowProcW(window, message, wparam, lparam);
      InvalidateRect(window, nullptr, FALSE);
      return done;
    }
    case WM_ENABLE: InvalidateRect(window, nullptr, FALSE); return 0;
    case WM_LBUTTONDOWN:
      if (static_cast<DWORD>(GetWindowLongW(window, GWL_STYLE)) & SS_NOTIFY) {
        if (HWND parent = GetParent(window))
          SendMessageW(parent, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(window), STN_CLICKED),
                       reinterpret_cast<LPARAM>(window));
      }
      return 0;
    default: return DefWindowProcW(window, message, wparam, lparam);
  }
}

}  // namespace ppc::controls
