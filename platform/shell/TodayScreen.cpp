/*
 * Connects a window to the TodayHost that does its work. The host pointer travels through the
 * creation parameter into the window's user data, and the procedure hands it the timer, keys,
 * paint requests and item messages. Until creation stores the pointer, and again after destruction
 * clears it, the procedure runs without a host, so each use of it is guarded. Items are loaded
 * only once the window exists, and unloaded while it is being destroyed.
 */
#include "shell/TodayScreen.h"

#include "shell/ShellLayout.h"
#include "shell/TodayHost.h"

namespace ppc::shell {

namespace {

TodayHost* host_of(HWND window) {
  return reinterpret_cast<TodayHost*>(GetWindowLongW(window, GWL_USERDATA));
}

void fit_to_screen(HWND window) {
  const gdi::Rect r =
      layout::today_screen({GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)});
  SetWindowPos(window, nullptr, r.left, r.top, r.width(), r.height(),
               SWP_NOZORDER | SWP_NOACTIVATE);
  InvalidateRect(window, nullptr, TRUE);
}

void erase(TodayHost& host, HDC dc) {
  RECT client{};
  GetClientRect(host.window(), &client);
  host.paint_background(dc, client, POINT{0, 0});
}

// Messages that arrive before WM_CREATE find no host, because the user data is still zero then.
LRESULT procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  TodayHost* host = host_of(window);
  switch (message) {
    case WM_CREATE: {
      auto* created =
          static_cast<TodayHost*>(reinterpret_cast<const CREATESTRUCTW*>(lparam)->lpCreateParams);
      created->attach(window);
      SetWindowLongW(window, GWL_USERDATA, reinterpret_cast<LONG_PTR>(created));
      SetTimer(window, TodayHost::kQueryTimer, TodayHost::kQueryIntervalMs, nullptr);
      return 0;
    }
    case WM_DESTROY:
      KillTimer(window, TodayHost::kQueryTimer);
      if (host) {
        // The items go first, while the host still has its window; attach(nullptr) comes last
        // because it drops the handle and releases the background.
        host->unload_items();
        // The shell's record is cleared only if it still names this window, so a different Today
        // window stays registered.
        if (host->shell().today() == window) host->shell().set_today(nullptr);
        SetWindowLongW(window, GWL_USERDATA, 0);
        host->attach(nullptr);
      }
      return 0;
    case WM_ERASEBKGND:
      if (host) erase(*host, reinterpret_cast<HDC>(wparam));
      return 1;
    case WM_PAINT: {
      PAINTSTRUCT paint{};
      HDC dc = BeginPaint(window, &paint);
      // fErase is set only if the background still needs erasing, so an ordinary repaint does not
      // draw it twice.
      if (dc && paint.fErase && host) erase(*host, dc);
      EndPaint(window, &paint);
      return 0;
    }
    case WM_TIMER:
      if (host && wparam == TodayHost::kQueryTimer) host->tick();
      return 0;
    case WM_SETTINGCHANGE:
      // The window is resized before the layout because the items take their width from it.
      fit_to_screen(window);
      if (host) host->layout();
      return 0;
    case WM_KEYDOWN:
      if (host && host->key_down(static_cast<UINT>(wparam))) return 0;
      break;
    case WM_CLOSE: return 0;
    // The items' requests; only the Today screen gives these numbers this meaning.
    case TODAYM_GETCOLOR: return host ? host->color(wparam) : static_cast<LRESULT>(CLR_INVALID);
    case TODAYM_DRAWWATERMARK:
      return host ? host->draw_watermark(reinterpret_cast<const TODAYDRAWWATERMARKINFO*>(lparam))
                  : FALSE;
    case TODAYM_TOOKSELECTION:
      if (host) host->took_selection(reinterpret_cast<HWND>(wparam));
      return 0;
    case kTodayReloadMessage:
      if (host) {
        host->load_items();
        InvalidateRect(window, nullptr, TRUE);
      }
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

HWND create_today_screen(TodayHost& host) {
  const gdi::Rect r =
      layout::today_screen({GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)});
  HWND window = CreateWindowExW(0, kTodayClass, u"Desktop", WS_POPUP | WS_VISIBLE, r.left, r.top,
                                r.width(), r.height(), nullptr, nullptr, nullptr, &host);
  if (!window) return nullptr;
  // The shell learns of the window before the items load, so shell().today() already names it
  // during loading.
  host.shell().set_today(window);
  SetForegroundWindow(window);
  host.load_items();
  return window;
}

}  // namespace ppc::shell
