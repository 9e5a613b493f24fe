// The navigation bar ("HHTaskBar"): the strip across the top of the screen. It shows the Start
// flag, the foreground window's title ("Start" while the Today screen is in front), the volume
// icon, the clock, and the title-bar OK button while the foreground window has
// WS_EX_CAPTIONOKBTN (see SHDoneButton). It never takes activation.
//
// Taps: the OK button posts WM_COMMAND (wParam PPC_OK_BUTTON_COMMAND) to the foreground window;
// the volume icon (x = screen width - 72, the point programs tap to reach it) goes to
// on_volume_tap, which opens the volume popup; the Start flag and "Start" open or close the
// Start menu (StartMenu.h).
//
// The object belongs to the program's main function, so that it goes with the program's thread
// however that thread ends; the window finds it through its GWL_USERDATA.
#pragma once

#include "ppc/user.h"
#include "shell/Shell.h"

namespace ppc::shell {

class NavigationBar {
 public:
  explicit NavigationBar(Shell& shell) : shell_(shell) {}
  NavigationBar(const NavigationBar&) = delete;
  NavigationBar& operator=(const NavigationBar&) = delete;

  // Registers the class for the calling process; false on failure.
  static bool register_class();
  // Creates the bar across the top of the screen on the calling thread.
  HWND create();

 private:
  enum class Part { None, Start, Volume, Ok };

  static Part part_at(HWND window, POINT point);
  static LRESULT procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  LRESULT on_create(HWND window);
  void on_destroy(HWND window);
  void on_paint(HWND window);
  void on_button_up(HWND window, POINT point);
  void on_volume_tap(HWND window);
  void on_ok_tap();
  void draw_ok_button(HDC dc, const RECT& area);

  Shell& shell_;
  HICON flag_ = nullptr;
  HICON volume_ = nullptr;
  HFONT title_font_ = nullptr;
  HFONT clock_font_ = nullptr;
  Part pressed_ = Part::None;
};

}  // namespace ppc::shell
