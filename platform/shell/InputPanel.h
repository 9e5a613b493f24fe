// The input panel (SIP): a keyboard window 80 pixels high above the menu bar, made by the
// taskbar program and hidden until a program or the user puts it up. Its keys type into the
// focused control of the window in front. Putting it up or down resizes the dialogs the shell
// sized (see SHInitDialog) and tells every top-level window with WM_SETTINGCHANGE
// (SPI_SETSIPINFO).
//
// Not yet: other input methods, the panel's own menu, floating (undocked) panels.
#pragma once

#include "gdi/Rect.h"
#include "ppc/aygshell.h"
#include "shell/Shell.h"

namespace ppc::shell {

inline constexpr char16_t kInputPanelClass[] = u"SipWndClass";
inline constexpr int kInputPanelHeight = 80;

// Where the panel sits on a screen of that size.
gdi::Rect input_panel_rect(gdi::Size screen);

// Puts the panel up or down (on a simulated thread); false when the device has no shell.
bool show_input_panel(bool up);

// Where a dialog the shell sized with `flags` belongs now (screen coordinates).
gdi::Rect sized_dialog_rect(DWORD flags, gdi::Size screen, bool panel_up);

class InputPanel {
 public:
  explicit InputPanel(Shell& shell) : shell_(shell) {}
  InputPanel(const InputPanel&) = delete;
  InputPanel& operator=(const InputPanel&) = delete;

  static bool register_class();
  HWND create();

 private:
  static LRESULT procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  void on_paint(HWND window);
  void on_tap(gdi::Point point);

  Shell& shell_;
};

// A private message to the panel window: wParam 1 puts the panel up, 0 down (the driver's
// lever, which runs no code itself, posts it).
inline constexpr UINT kInputPanelShowMessage = WM_APP + 0x51;

}  // namespace ppc::shell
