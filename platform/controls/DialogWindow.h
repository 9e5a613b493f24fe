// The small base every dialog-like window of the platform is built on: a top-level window of
// the class "Dialog" whose window procedure is the dialog manager's (DefDlgProcW), which passes
// each message to the dialog procedure at DWL_DLGPROC first and gives the rest the dialog
// defaults (WM_CLOSE as IDCANCEL, the focus kept across activations, the default button, the
// background from WM_CTLCOLORDLG).
//
// The window's extra bytes hold the program's values at the DWL_ offsets and, behind them, the
// dialog manager's own state: whether the dialog has ended and with what result, its default
// button, the control that had the focus, what kind of dialog it is and a value of that kind (a
// message box's MB_ type). All of it is plain numbers in the window itself, so nothing is left
// behind when a program ends without destroying its dialogs, and the driver side may read it
// under the kernel lock.
//
// Implemented: creation with WM_INITDIALOG, EndDialog, DM_GETDEFID / DM_SETDEFID (a
// BS_DEFPUSHBUTTON control is the default until one is set), focus saving, WM_SETFONT /
// WM_GETFONT, WM_NEXTDLGCTL. Templates, dialog units and keyboard navigation are in
// DialogTemplates.cpp and DialogNavigation.cpp.
// Not yet: DM_REPOSITION, owner-drawn controls' WM_DRAWITEM routing.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "ppc/dialogs.h"

namespace ppc::controls {

// The dialog manager's extra-byte offsets, behind DWL_MSGRESULT (0), DWL_DLGPROC (4) and
// DWL_USER (8).
enum DialogSlot : int {
  kDialogEndedSlot = 12,       // 1 once EndDialog was called
  kDialogResultSlot = 16,      // EndDialog's result
  kDialogDefaultSlot = 20,     // the default button's id + 1; 0: none
  kDialogFocusSlot = 24,       // the control to give the focus back to
  kDialogKindSlot = 28,        // DialogKind
  kDialogKindValueSlot = 32,   // kind-specific (message box: MB_ type)
  kDialogFontSlot = 36,        // the font WM_SETFONT gave the dialog (its controls have it too)
  kDialogOwnsFontSlot = 40,    // 1 when that font is the template's and goes with the dialog
  kDialogBaseUnitsSlot = 44,   // MAKELONG(width, height) of the font's dialog base units
  kDialogShellFlagsSlot = 48,  // the shell's full-screen set-up flags + 1; 0: not set up
};
inline constexpr int kDialogExtraBytes = 52;

enum class DialogKind : LONG_PTR { Plain = 0, MessageBox = 1 };

struct DialogSpec {
  HWND owner = nullptr;
  std::u16string title;
  // Screen coordinates; CW_USEDEFAULT in `x` gives the work area.
  int x = CW_USEDEFAULT;
  int y = CW_USEDEFAULT;
  int width = CW_USEDEFAULT;
  int height = CW_USEDEFAULT;
  // WS_VISIBLE shows the dialog once WM_INITDIALOG has been handled.
  DWORD style = WS_POPUP;
  DWORD ex_style = 0;
  DLGPROC procedure = nullptr;
  LPARAM init_param = 0;
  HINSTANCE instance = nullptr;
  DialogKind kind = DialogKind::Plain;
  LONG_PTR kind_value = 0;
  // The dialog's font (sent as WM_SETFONT before `populate` runs); with `owns_font` the dialog
  // deletes it when it goes. `base_units` is MAKELONG(width, height) for MapDialogRect.
  HFONT font = nullptr;
  bool owns_font = false;
  LONG base_units = 0;
  // Creates the controls before WM_INITDIALOG; false fails the dialog.
  std::function<bool(HWND)> populate;
};

// Creates the dialog on the calling thread, installs its procedure and sends WM_INITDIALOG
// (wParam: the first child with WS_TABSTOP, which keeps the focus when the procedure answers
// TRUE). Returns null when the window cannot be created or the procedure destroyed it.
HWND create_dialog_window(const DialogSpec& spec);

// Whether the window is a live window of the platform's dialog class (a program's own class of
// the same name does not count: its extra bytes are its own).
bool is_dialog(HWND window);
// One value of the dialog manager's state; null when `dialog` is not a dialog.
std::optional<LONG_PTR> dialog_value(HWND dialog, DialogSlot slot);
bool set_dialog_value(HWND dialog, DialogSlot slot, LONG_PTR value);

// Show, hide and destroy a dialog (or any window) together with its controls: what the
// controls covered is repainted as well.
void show_dialog(HWND dialog);
void hide_dialog(HWND dialog);
void destroy_dialog(HWND dialog);

// The control that gets the focus when the dialog is next activated.
void set_dialog_focus_control(HWND dialog, HWND control);

}  // namespace ppc::controls
