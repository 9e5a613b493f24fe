/*
 * Describes the dialog manager's classes one by one, registers each with the window manager, then
 * passes the same manager on for the common controls. Each structure starts zeroed, so fields not
 * assigned stay null or 0. The extra bytes reserved here hold per-window state that the class's
 * procedure reaches by slot, so the sizes must cover the slots in use.
 */
#include "controls/ControlClasses.h"

#include "controls/Button.h"
#include "controls/CommonControlClasses.h"
#include "controls/DialogWindow.h"
#include "controls/Edit.h"
#include "controls/PopupMenu.h"
#include "controls/StaticText.h"
#include "kernel/Current.h"
#include "kernel/Device.h"
#include "ppc/dialogs.h"
#include "user/WindowManager.h"

namespace ppc::controls {

void register_control_classes(user::WindowManager& windows) {
  WNDCLASSW dialog{};
  dialog.lpfnWndProc = DefDlgProcW;
  dialog.cbWndExtra = kDialogExtraBytes;
  dialog.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<std::intptr_t>(COLOR_WINDOW + 1));
  dialog.lpszClassName = kDialogClass;
  windows.register_device_class(dialog);

  WNDCLASSW button{};
  button.lpfnWndProc = button_procedure;
  button.cbWndExtra = kButtonExtraBytes;
  button.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<std::intptr_t>(COLOR_BTNFACE + 1));
  button.lpszClassName = kButtonClass;
  windows.register_device_class(button);

  WNDCLASSW text{};
  text.lpfnWndProc = static_procedure;
  // No background brush is set here, nor for the edit and menu classes; under Windows rules such a
  // window has to paint its own background.
  text.cbWndExtra = kStaticExtraBytes;
  text.lpszClassName = kStaticClass;
  windows.register_device_class(text);

  WNDCLASSW edit{};
  edit.style = CS_DBLCLKS;
  edit.lpfnWndProc = edit_procedure;
  edit.cbWndExtra = kEditExtraBytes;
  edit.lpszClassName = kEditClass;
  windows.register_device_class(edit);

  WNDCLASSW menu{};
  menu.lpfnWndProc = popup_menu_procedure;
  menu.cbWndExtra = kPopupExtraBytes;
  menu.lpszClassName = kPopupMenuClass;
  windows.register_device_class(menu);

  register_common_control_classes(windows);
}

// Needs a calling thread that belongs to a device, since the window manager comes from the current
// one.
void ensure_control_classes() { register_control_classes(kernel::current_device().windows()); }

}  // namespace ppc::controls
