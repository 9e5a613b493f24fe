// The default window procedure: what a window does with the messages its own procedure passes
// on. Text, icons, closing, background erasing, painting, focus on activation, WM_MOVE / WM_SIZE
// after a position change, and the default control colours; everything else answers 0.
#include <algorithm>

#include "kernel/Text.h"
#include "user/UserCall.h"

using ppc::user::UserCall;
using ppc::user::Window;

namespace {

LRESULT erase_background(HWND window, HDC dc) {
  HBRUSH brush = nullptr;
  RECT client{};
  {
    // The inner block ends the call, and with it the lock, before FillRect runs; the brush and
    // client size are therefore copied out first.
    UserCall call;
    const Window* w = call.window(window);
    if (!w || !w->window_class) return 0;
    brush = w->window_class->background;
    const ppc::gdi::Size size = w->client_size();
    client = {0, 0, size.width, size.height};
  }
  // 0 tells the sender that the background was not erased, as for a class without a brush.
  if (!brush || !dc) return 0;
  FillRect(dc, &client, brush);
  return 1;
}

// The colours a control of that kind is drawn with unless its parent says otherwise.
LRESULT control_colours(UINT message, HDC dc) {
  // These defaults serve the edit, list box, dialog and message box messages; a scroll bar changes
  // only the background.
  int text = COLOR_WINDOWTEXT;
  int background = COLOR_WINDOW;
  switch (message) {
    case WM_CTLCOLORSTATIC:
      text = COLOR_STATICTEXT;
      background = COLOR_STATIC;
      break;
    case WM_CTLCOLORBTN:
      text = COLOR_BTNTEXT;
      background = COLOR_BTNFACE;
      break;
    case WM_CTLCOLORSCROLLBAR: background = COLOR_SCROLLBAR; break;
    default: break;
  }
  if (dc) {
    SetTextColor(dc, GetSysColor(text));
    SetBkColor(dc, GetSysColor(background));
  }
  // The brush is returned even without a DC, and has the same colour as the text background set
  // above, so text blends into the filled area.
  return reinterpret_cast<LRESULT>(GetSysColorBrush(background));
}

}  // namespace

LRESULT DefWindowProcW(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // Messages answered with other API calls, made without holding the kernel lock.
  switch (message) {
    case WM_PAINT: {
      // Nothing is drawn, but the BeginPaint and EndPaint pair validates the window, without which
      // WM_PAINT would keep coming.
      PAINTSTRUCT paint;
      BeginPaint(window, &paint);
      EndPaint(window, &paint);
      return 0;
    }
    case WM_ERASEBKGND: return erase_background(window, reinterpret_cast<HDC>(wParam));
    case WM_CLOSE: DestroyWindow(window); return 0;
    case WM_SYSCOMMAND:
      // The low four bits of the command are not part of it, so SC_CLOSE + 2 still closes the
      // window.
      if ((wParam & 0xFFF0) == SC_CLOSE) SendMessageW(window, WM_CLOSE, 0, 0);
      return 0;
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC: return control_colours(message, reinterpret_cast<HDC>(wParam));
    default: break;
  }

  // From here the lock is held until return, so the cases below work on the window and manager
  // directly.
  UserCall call;
  Window* w = call.window(window);
  if (!w) return 0;
  switch (message) {
    case WM_GETTEXT: {
      auto* buffer = reinterpret_cast<char16_t*>(lParam);
      if (!buffer || wParam == 0) return 0;
      // wParam counts the NUL: a 10-unit text with wParam 5 copies 4 units and returns 4. The zero
      // test above keeps wParam - 1 from wrapping round.
      const std::size_t count = std::min<std::size_t>(w->text.size(), wParam - 1);
      w->text.copy(buffer, count);
      buffer[count] = u'\0';
      return static_cast<LRESULT>(count);
    }
    case WM_GETTEXTLENGTH: return static_cast<LRESULT>(w->text.size());
    case WM_SETICON: {
      // A reference, so the assignment below changes the window itself; any wParam other than
      // ICON_BIG means the small icon.
      HICON& slot = wParam == ICON_BIG ? w->big_icon : w->small_icon;
      HICON previous = slot;
      slot = reinterpret_cast<HICON>(lParam);
      return reinterpret_cast<LRESULT>(previous);
    }
    case WM_GETICON:
      return reinterpret_cast<LRESULT>(wParam == ICON_BIG ? w->big_icon : w->small_icon);
    case WM_SETTEXT:
      w->text = ppc::kernel::from_wide(reinterpret_cast<const char16_t*>(lParam));
      // Sent after the text is stored, so an observer that reads it sees the new one.
      call.wm.notify_observers(ppc::user::WindowEvent::Kind::TextChanged, window);
      return TRUE;
    case WM_ACTIVATE:
      // Only the low word holds the activation state, and losing activation needs no action here.
      if (LOWORD(wParam) != WA_INACTIVE)
        call.wm.activation().focus_on_activation(call.lock, call.self, window);
      return 0;
    case WM_WINDOWPOSCHANGED:
      if (lParam)
        call.wm.placement().position_changed(call.lock, call.self, window,
                                             *reinterpret_cast<const WINDOWPOS*>(lParam));
      return 0;
    case WM_CANCELMODE:
      // Without this test, cancelling one window would end a capture held by another window of the
      // thread.
      if (call.wm.activation().capture() == window)
        call.wm.activation().release_capture(call.lock, call.self);
      return 0;
    default: return 0;
  }
}
