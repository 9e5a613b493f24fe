// Dialogs and message boxes.
//
// A dialog is a top-level window of the class "Dialog". Its window procedure is the dialog
// manager's (DefDlgProcW), which hands each message first to the program's dialog procedure
// kept at DWL_DLGPROC: a dialog procedure returns TRUE for a message it handled (the window
// procedure then answers the value the dialog procedure stored at DWL_MSGRESULT, or, for
// WM_INITDIALOG and the WM_CTLCOLOR messages, its return value itself) and FALSE to leave the
// message to the default handling (WM_CLOSE becomes WM_COMMAND IDCANCEL).
//
// MessageBoxW shows a modal message box: a "Dialog" window with the caption as its title, the
// text, an icon and the buttons of `type`. It runs its own message loop on the calling thread
// until a button is chosen, so the caller's other windows keep receiving their messages (and
// timers keep firing). The owner, when given, is disabled while the box is up and enabled and
// activated again afterwards. The box always comes to the foreground, as MB_SETFOREGROUND asks;
// MB_TOPMOST keeps it above windows that are not topmost. WM_CLOSE (and Escape) answer IDCANCEL
// when the box has a Cancel button, IDOK for an MB_OK box, and do nothing otherwise. A WM_QUIT
// arriving meanwhile ends the box with 0 and is posted again for the caller's loop.
#pragma once

#include "ppc/types.h"
#include "ppc/user.h"

using INT_PTR = std::intptr_t;

// Dialog procedures return a pointer-sized value, so that a WM_CTLCOLOR answer (a brush)
// survives on a 64-bit host.
using DLGPROC = INT_PTR (*)(HWND, UINT, WPARAM, LPARAM);

// Command ids of the standard buttons, and what MessageBoxW returns.
enum : int {
  IDOK = 1,
  IDCANCEL = 2,
  IDABORT = 3,
  IDRETRY = 4,
  IDIGNORE = 5,
  IDYES = 6,
  IDNO = 7,
};

// Dialog messages: the default push button's id (DM_GETDEFID answers MAKELONG(id, DC_HASDEFID),
// or 0 when there is none).
enum : UINT {
  DM_GETDEFID = WM_USER + 0,
  DM_SETDEFID = WM_USER + 1,
};
enum : WORD { DC_HASDEFID = 0x534B };

// MessageBoxW types: one button set, one icon, one default button and the modality flags.
enum : UINT {
  MB_OK = 0x00000000u,
  MB_OKCANCEL = 0x00000001u,
  MB_ABORTRETRYIGNORE = 0x00000002u,
  MB_YESNOCANCEL = 0x00000003u,
  MB_YESNO = 0x00000004u,
  MB_RETRYCANCEL = 0x00000005u,
  MB_TYPEMASK = 0x0000000Fu,

  MB_ICONHAND = 0x00000010u,
  MB_ICONSTOP = MB_ICONHAND,
  MB_ICONERROR = MB_ICONHAND,
  MB_ICONQUESTION = 0x00000020u,
  MB_ICONEXCLAMATION = 0x00000030u,
  MB_ICONWARNING = MB_ICONEXCLAMATION,
  MB_ICONASTERISK = 0x00000040u,
  MB_ICONINFORMATION = MB_ICONASTERISK,
  MB_ICONMASK = 0x000000F0u,

  MB_DEFBUTTON1 = 0x00000000u,
  MB_DEFBUTTON2 = 0x00000100u,
  MB_DEFBUTTON3 = 0x00000200u,
  MB_DEFBUTTON4 = 0x00000300u,
  MB_DEFMASK = 0x00000F00u,

  MB_APPLMODAL = 0x00000000u,
  MB_SETFOREGROUND = 0x00010000u,
  MB_TOPMOST = 0x00040000u,
};

// Returns the id of the chosen button; 0 on failure (an owner that is no window:
// ERROR_INVALID_WINDOW_HANDLE; a button set or icon value the handset does not have:
// ERROR_INVALID_PARAMETER) or when WM_QUIT ended the box. A null caption shows "Error".
PPCAPI int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type);

// The dialog manager's window procedure for "Dialog" windows.
PPCAPI LRESULT DefDlgProcW(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// Ends a modal dialog with `result` once the current message has been handled. FALSE (and
// ERROR_INVALID_WINDOW_HANDLE) when `dialog` is not a dialog.
PPCAPI BOOL EndDialog(HWND dialog, INT_PTR result);
