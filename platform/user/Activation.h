// Activation, keyboard focus and stylus capture. The handset has one active window, which is
// also the foreground window: a top-level window of any thread. GetActiveWindow answers it only
// to the thread owning it. Focus is kept per thread and lies within the active window while that
// window's thread holds activation. Capture is one window of the device.
//
// An activation change delivers, in this order: WM_ACTIVATE (WA_INACTIVE, lParam the window
// gaining activation) to the window losing it, WM_KILLFOCUS to the focus window inside it, and
// WM_ACTIVATE (WA_ACTIVE or WA_CLICKACTIVE, lParam the window losing activation) to the window
// gaining it, whose default procedure then gives it the focus (WM_SETFOCUS). Messages for a
// window of another thread are queued for that thread without waiting, so an activation never
// blocks on a busy program.
#pragma once

#include "user/Window.h"

namespace ppc::kernel {
class Thread;
}

namespace ppc::user {

class WindowManager;

// Whether an activation also raises the window's owned pop-ups above it.
enum class OwnedPopups { Stay, Raise };

class Activation {
 public:
  explicit Activation(WindowManager& wm) : wm_(wm) {}

  HWND foreground() const { return foreground_; }
  HWND capture() const { return capture_; }

  // Activates the top-level window of `window` and raises it, and its owned pop-ups above it
  // when asked. False when that window may not be activated
  // (WS_EX_NOACTIVATE) or is being destroyed. `self` is the calling thread, null for the driver.
  bool activate(Lock& lock, kernel::Thread* self, HWND window, WORD how,
                OwnedPopups popups = OwnedPopups::Stay);
  // SetFocus from `self`; activates the window's top-level window first when needed. Returns
  // the previous focus window of the thread.
  HWND set_focus(Lock& lock, kernel::Thread& self, HWND window);
  // The default procedure's answer to WM_ACTIVATE: the focus goes to the window if it is still
  // the active one and the focus is not already inside it.
  void focus_on_activation(Lock& lock, kernel::Thread& self, HWND window);
  HWND set_capture(Lock& lock, kernel::Thread& self, HWND window);
  bool release_capture(Lock& lock, kernel::Thread& self);
  // The window (with its descendants) is being hidden, disabled or destroyed: the focus leaves
  // it, capture inside it ends, and if it held activation, activation passes to its owner or
  // else to the topmost visible top-level window that can take it.
  void window_leaving(Lock& lock, kernel::Thread* self, Window& w);
  // The window's record is going: nothing may refer to it any more.
  void forget(HWND window);

 private:
  void raise_with_popups(Window& top);
  Window* successor(const Window& leaving) const;
  void switch_to(Lock& lock, kernel::Thread* self, HWND old_window, HWND new_window, WORD how);
  bool within(HWND window, const Window& ancestor) const;

  WindowManager& wm_;
  HWND foreground_ = nullptr;
  HWND capture_ = nullptr;
};

}  // namespace ppc::user
