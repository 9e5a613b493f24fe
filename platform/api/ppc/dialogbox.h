// Dialogs made from DIALOG templates in a module's resources, the helpers that address their
// controls by id, and keyboard navigation between controls.
//
// Making a dialog: the template's font (DS_SETFONT; "Tahoma" at its point size, height
// -(points x 96 / 72) whole pixels, so 8 points are -10) gives the dialog base units (6 x 13 for
// Tahoma 8, as on the handset): the average width of the letters
// A-Z and a-z and the font's height. Template coordinates are dialog units: x and widths in
// quarters of the base width, y and heights in eighths of the base height. The dialog gets
// WM_SETFONT with that font first, then each control is created in template order (its class by
// name or atom, WS_CHILD forced) and gets WM_SETFONT too; then the dialog procedure hears
// WM_INITDIALOG with the caller's parameter as lParam. A control whose class does not exist
// (or that refuses its creation) fails the whole dialog unless the template has
// DS_NOFAILCREATE; the trace says which control it was. The dialog's position is relative to
// its owner's client area (the screen with DS_ABSALIGN or without an owner); DS_CENTER centres
// it in the work area. The template font belongs to the dialog and goes with it.
//
// DialogBoxParamW runs the dialog modally on the calling thread: the owner (its top-level
// window) is disabled, the dialog comes to the front, and a message loop of its own, which
// passes every message through IsDialogMessageW, runs until EndDialog; then the owner is enabled
// and activated again and the dialog is destroyed. It returns EndDialog's result, or -1 when the
// dialog could not be made. CreateDialogParamW makes a modeless dialog (shown when its template
// has WS_VISIBLE); the caller's own loop should pass messages through IsDialogMessageW.
//
// IsDialogMessageW handles every message for the dialog and its controls (and returns TRUE):
// Tab and Shift+Tab move the focus through the WS_TABSTOP controls, the arrow keys move it
// within a WS_GROUP group (and click an auto radio button they land on), Enter presses the
// focused push button or else the default one (IDOK when there is none), Escape sends
// IDCANCEL. A control that asks for a key through WM_GETDLGCODE gets it instead. Other messages
// are translated and dispatched.
#pragma once

#include "ppc/controls.h"
#include "ppc/dialogs.h"
#include "ppc/resources.h"

// More dialog styles (DS_SETFONT is in ppc/resources.h).
enum : DWORD {
  DS_ABSALIGN = 0x0001,
  DS_NOFAILCREATE = 0x0010,
  DS_MODALFRAME = 0x0080,
  DS_SETFOREGROUND = 0x0200,
  DS_CONTROL = 0x0400,
  DS_CENTER = 0x0800,
};

// WM_GETDLGCODE answers.
enum : LRESULT {
  DLGC_WANTARROWS = 0x0001,
  DLGC_WANTTAB = 0x0002,
  DLGC_WANTALLKEYS = 0x0004,
  DLGC_WANTMESSAGE = 0x0004,
  DLGC_HASSETSEL = 0x0008,
  DLGC_DEFPUSHBUTTON = 0x0010,
  DLGC_UNDEFPUSHBUTTON = 0x0020,
  DLGC_RADIOBUTTON = 0x0040,
  DLGC_WANTCHARS = 0x0080,
  DLGC_STATIC = 0x0100,
  DLGC_BUTTON = 0x2000,
};

PPCAPI INT_PTR DialogBoxParamW(HINSTANCE instance, LPCWSTR templateName, HWND owner,
                               DLGPROC procedure, LPARAM initParam);
inline INT_PTR DialogBoxW(HINSTANCE instance, LPCWSTR templateName, HWND owner, DLGPROC procedure) {
  return DialogBoxParamW(instance, templateName, owner, procedure, 0);
}
PPCAPI HWND CreateDialogParamW(HINSTANCE instance, LPCWSTR templateName, HWND owner,
                               DLGPROC procedure, LPARAM initParam);
inline HWND CreateDialogW(HINSTANCE instance, LPCWSTR templateName, HWND owner, DLGPROC procedure) {
  return CreateDialogParamW(instance, templateName, owner, procedure, 0);
}

PPCAPI BOOL IsDialogMessageW(HWND dialog, LPMSG msg);
// The next (or previous) WS_TABSTOP control after `control`, wrapping round; the first one when
// `control` is null. Hidden and disabled controls are passed over.
PPCAPI HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous);
// The next (or previous) control of `control`'s group, wrapping round within the group.
PPCAPI HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous);

// Dialog units of the dialog's font to pixels.
PPCAPI BOOL MapDialogRect(HWND dialog, LPRECT rect);
// The base units of the default font: MAKELONG(width, height).
PPCAPI LONG GetDialogBaseUnits();

PPCAPI LRESULT SendDlgItemMessageW(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam);
PPCAPI BOOL SetDlgItemTextW(HWND dialog, int id, LPCWSTR text);
// Copies at most max - 1 characters and a terminator; returns the number copied (0 when there
// is no such control).
PPCAPI UINT GetDlgItemTextW(HWND dialog, int id, LPWSTR text, int max);
// The control's text as a number: leading blanks, a '-' when `isSigned`, digits, trailing
// blanks. *translated (when given) says whether the text was such a number in range; 0 when not.
PPCAPI UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned);
PPCAPI BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned);
PPCAPI BOOL CheckDlgButton(HWND dialog, int id, UINT check);
PPCAPI UINT IsDlgButtonChecked(HWND dialog, int id);
// Checks `check` and unchecks every other button whose id lies between first and last.
PPCAPI BOOL CheckRadioButton(HWND dialog, int firstId, int lastId, int check);
