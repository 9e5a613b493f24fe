// The menu bar ("HHMenuBar"): the strip across the bottom of the screen whose right end shows
// the notification icons (see ShellLayout.h for where each one sits). A stylus going down on
// an icon posts its callback message to its owner window with wParam the icon id and lParam
// WM_LBUTTONDOWN; coming up again posts it with WM_LBUTTONUP to the same icon, wherever the
// stylus is then. The bar never takes activation. Its left part shows the buttons of the
// foreground window's own menu bar and the input panel button (see ProgramMenuBar.h); the icons
// that would fall under them are not shown.
//
// The object belongs to the program's main function (see NavigationBar).
#pragma once

#include "gdi/Rect.h"
#include "ppc/user.h"
#include "shell/Shell.h"

namespace ppc::shell {

class MenuBar {
 public:
  explicit MenuBar(Shell& shell) : shell_(shell) {}
  MenuBar(const MenuBar&) = delete;
  MenuBar& operator=(const MenuBar&) = delete;

  static bool register_class();
  HWND create();

 private:
  static LRESULT procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  void on_paint(HWND window);
  void on_button_down(HWND window, gdi::Point point);
  void on_button_up(HWND window, gdi::Point point);

  Shell& shell_;
  // The icon the stylus went down on, if any.
  bool pressed_ = false;
  HWND pressed_owner_ = nullptr;
  UINT pressed_id_ = 0;
  // The part of the program's bar the stylus went down on: a button's position, kSipPart, or
  // -1 for none; and the bar it belonged to.
  static constexpr int kSipPart = -2;
  int pressed_part_ = -1;
  HWND pressed_bar_ = nullptr;
};

}  // namespace ppc::shell
