// Foreground window, activation, focus and capture.
#include "user/UserCall.h"

using ppc::user::UserCall;
using ppc::user::Window;

BOOL SetForegroundWindow(HWND window) {
  UserCall call;
  // The handle with its lowest bit set asks for the window's owned pop-ups to come along.
  const auto raw = reinterpret_cast<std::uintptr_t>(window);
  const bool with_popups = (raw & 1u) != 0;
  // The flag bit is stripped before the lookup, so 0x1235 means window 0x1234 with Raise.
  window = reinterpret_cast<HWND>(raw & ~static_cast<std::uintptr_t>(1));
  if (!call.window(window)) return FALSE;
  const auto popups = with_popups ? ppc::user::OwnedPopups::Raise : ppc::user::OwnedPopups::Stay;
  return call.wm.activation().activate(call.lock, &call.self, window, WA_ACTIVE, popups) ? TRUE
                                                                                         : FALSE;
}

HWND GetForegroundWindow() {
  UserCall call;
  return call.wm.activation().foreground();
}

HWND GetActiveWindow() {
  UserCall call;
  const Window* w = call.wm.tree().find(call.wm.activation().foreground());
  // A foreground window of another thread gives null here, although GetForegroundWindow reports it
  // to every caller.
  return w && w->thread == &call.self ? w->handle : nullptr;
}

HWND SetActiveWindow(HWND window) {
  UserCall call;
  const Window* current = call.wm.tree().find(call.wm.activation().foreground());
  // Read before activate, which changes the foreground window. When another thread's window was
  // active this is null, so a null result does not by itself mean that the call failed.
  const HWND previous = current && current->thread == &call.self ? current->handle : nullptr;
  const Window* w = call.window(window);
  if (!w) return nullptr;
  if (w->thread != &call.self) {
    call.fail(ERROR_ACCESS_DENIED);
    return nullptr;
  }
  if (!call.wm.activation().activate(call.lock, &call.self, window, WA_ACTIVE)) return nullptr;
  return previous;
}

HWND SetFocus(HWND window) {
  UserCall call;
  // Null skips both checks and goes on to set_focus; any other window must exist and belong to the
  // calling thread.
  if (window) {
    const Window* w = call.window(window);
    if (!w) return nullptr;
    if (w->thread != &call.self) {
      call.fail(ERROR_ACCESS_DENIED);
      return nullptr;
    }
  }
  return call.wm.activation().set_focus(call.lock, call.self, window);
}

HWND GetFocus() {
  UserCall call;
  const HWND focus = call.queue().focus;
  // The queue holds only a handle, so it is looked up again and reported only while the tree still
  // has that window.
  return call.wm.tree().find(focus) ? focus : nullptr;
}

HWND SetCapture(HWND window) {
  UserCall call;
  const Window* w = call.window(window);
  if (!w) return nullptr;
  if (w->thread != &call.self) {
    call.fail(ERROR_ACCESS_DENIED);
    return nullptr;
  }
  return call.wm.activation().set_capture(call.lock, call.self, window);
}

BOOL ReleaseCapture() {
  UserCall call;
  return call.wm.activation().release_capture(call.lock, call.self) ? TRUE : FALSE;
}

HWND GetCapture() {
  UserCall call;
  const Window* w = call.wm.tree().find(call.wm.activation().capture());
  // The device has a single capture, and a thread is told of it only when the capturing window is
  // its own.
  return w && w->thread == &call.self ? w->handle : nullptr;
}
