// Showing, hiding, moving, sizing, reordering and enabling windows, with the messages the
// platform sends for each, in its order:
//   ShowWindow:   WM_SHOWWINDOW, WM_WINDOWPOSCHANGING, [activation], WM_WINDOWPOSCHANGED
//                 (hiding the active window passes activation on after WM_WINDOWPOSCHANGED);
//   SetWindowPos: WM_WINDOWPOSCHANGING (its WINDOWPOS may be changed by the window),
//                 [activation], WM_WINDOWPOSCHANGED, whose default handling sends WM_MOVE when
//                 the window moved and WM_SIZE when its size changed;
//   creation:     WM_SIZE then WM_MOVE after WM_CREATE.
// Messages for a window of another thread are sent and waited for.
#pragma once

#include "user/Window.h"

namespace ppc::kernel {
class Thread;
}

namespace ppc::user {

class WindowManager;

class WindowPlacement {
 public:
  explicit WindowPlacement(WindowManager& wm) : wm_(wm) {}

  // ShowWindow. Returns whether the window was shown before; sets `error` for a bad command.
  bool show(Lock& lock, kernel::Thread& self, HWND window, int command, DWORD& error);
  bool set_position(Lock& lock, kernel::Thread& self, HWND window, HWND insert_after, int x, int y,
                    int cx, int cy, UINT flags);
  // EnableWindow. Returns whether the window was disabled before.
  bool enable(Lock& lock, kernel::Thread& self, HWND window, bool enable);
  // What CreateWindowExW sends once WM_CREATE succeeded.
  void send_size_and_move(Lock& lock, kernel::Thread& self, HWND window);
  // The default procedure's handling of WM_WINDOWPOSCHANGED.
  void position_changed(Lock& lock, kernel::Thread& self, HWND window, const WINDOWPOS& pos);

  // WM_MOVE's lParam: the client origin in the parent's client coordinates.
  LPARAM move_parameter(const Window& w) const;
  LPARAM size_parameter(const Window& w) const;

 private:
  void reorder(Window& w, HWND insert_after);

  WindowManager& wm_;
};

}  // namespace ppc::user
