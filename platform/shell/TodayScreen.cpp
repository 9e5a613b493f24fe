#include "shell/TodayScreen.h"

#include "shell/ShellArt.h"
#include "shell/ShellLayout.h"

namespace ppc::shell {

namespace {

void paint_background(HDC dc, HWND window) {
  RECT client{};
  GetClientRect(window, &client);
  HBRUSH background = CreateSolidBrush(art::kTodayBackground);
  FillRect(dc, &client, background);
  DeleteObject(background);
}

void fit_to_screen(HWND window) {
  const gdi::Rect r =
      layout::today_screen({GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)});
  SetWindowPos(window, nullptr, r.left, r.top, r.width(), r.height(),
               SWP_NOZORDER | SWP_NOACTIVATE);
  InvalidateRect(window, nullptr, TRUE);
}

LRESULT procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_CREATE:
      SetWindowLongW(window, GWL_USERDATA,
                     reinterpret_cast<LONG_PTR>(
                         reinterpret_cast<const CREATESTRUCTW*>(lparam)->lpCreateParams));
      return 0;
    case WM_DESTROY:
      if (auto* shell = reinterpret_cast<Shell*>(GetWindowLongW(window, GWL_USERDATA)))
        if (shell->today() == window) shell->set_today(nullptr);
      return 0;
    case WM_ERASEBKGND:
      paint_background(reinterpret_cast<HDC>(wparam), window);
      return 1;
    case WM_PAINT: {
      PAINTSTRUCT paint{};
      HDC dc = BeginPaint(window, &paint);
      if (dc && paint.fErase) paint_background(dc, window);
      EndPaint(window, &paint);
      return 0;
    }
    case WM_SETTINGCHANGE:
      fit_to_screen(window);
      return 0;
    case WM_CLOSE:
      return 0;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

}  // namespace

bool register_today_class() {
  WNDCLASSW description{};
  description.lpfnWndProc = procedure;
  description.lpszClassName = kTodayClass;
  return RegisterClassW(&description) != 0;
}

HWND create_today_screen(Shell& shell) {
  const gdi::Rect r =
      layout::today_screen({GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)});
  HWND window = CreateWindowExW(0, kTodayClass, u"Desktop", WS_POPUP | WS_VISIBLE, r.left, r.top,
                                r.width(), r.height(), nullptr, nullptr, nullptr, &shell);
  if (!window) return nullptr;
  shell.set_today(window);
  SetForegroundWindow(window);
  return window;
}

}  // namespace ppc::shell
