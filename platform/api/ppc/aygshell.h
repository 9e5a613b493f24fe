// The Pocket PC shell's helpers for programs: full-screen dialogs, menu bars, the input panel
// (SIP) and tap-and-hold gestures.
//
// SHInitDialog sets a dialog up as the handset shows dialogs: SHIDIF_SIZEDLGFULLSCREEN makes it
// the screen's width from the navigation bar down to the menu bar (so the value 5, the done
// button and full screen, gives a 240 x 268 dialog at (0, 26) on the portrait screen);
// SHIDIF_FULLSCREENNOMENUBAR down to the bottom of the screen; SHIDIF_SIZEDLG down to the input
// panel when it is up, else to the menu bar. A full-screen dialog loses its frame. With
// SHIDIF_DONEBUTTON the navigation bar shows the OK button while the dialog is in front; a tap
// on it posts WM_COMMAND with wParam 0x10000001 (PPC_OK_BUTTON_COMMAND). SHIDIF_SIPDOWN puts
// the input panel down. It fails (FALSE, ERROR_INVALID_PARAMETER or
// ERROR_INVALID_WINDOW_HANDLE) for a missing record, a mask without SHIDIM_FLAGS or a window
// that does not exist.
//
// SHCreateMenuBar gives a window a menu bar: the bottom strip shows its buttons at its left end
// while the window is in front, with the input panel button after them (not with
// SHCMBF_HIDESIPBUTTON). SHCMBF_EMPTYBAR makes a bar without buttons (its menu, which
// SHCMBM_GETMENU hands out, is empty and may be filled with AppendMenuW); otherwise nToolBarId
// names a MENU resource of hInstRes whose top-level items become the buttons (SHCMBF_HMENU says
// so explicitly; the handset has no other menu bar resource). A button that is a pop-up opens
// its menu above the bar after WM_INITMENUPOPUP to the window (lParam MAKELPARAM(the button's
// position, FALSE)); the chosen command, and a plain button's command, reach the window as
// WM_COMMAND. The bar is a window of the class "menu_worker" owned by the window; it goes with
// it.
//
// The input panel sits above the menu bar, 80 pixels high. SipShowIM shows or hides it; its
// keys type into the focused control. Showing or hiding it resizes the dialogs set up with
// SHIDIF_SIZEDLG or SHIDIF_SIZEDLGFULLSCREEN so that their bottom meets the panel (or the menu
// bar again), then sends every top-level window WM_SETTINGCHANGE with wParam SPI_SETSIPINFO.
//
// SHRecognizeGesture, called when the stylus goes down, waits while the stylus stays down and
// still: held for kGestureHoldMs (twice as long with SHRG_LONGDELAY) it returns GN_CONTEXTMENU;
// lifted or moved more than a few pixels first, it returns 0 and the stylus messages are left
// for the window. Only SHRG_RETURNCMD is offered: SHRG_NOTIFYPARENT fails with 0.
#pragma once

#include "ppc/types.h"
#include "ppc/user.h"

// --- Full-screen dialogs -----------------------------------------------------------------------

enum : DWORD { SHIDIM_FLAGS = 0x0001 };

enum : DWORD {
  SHIDIF_DONEBUTTON = 0x0001,
  SHIDIF_SIZEDLG = 0x0002,
  SHIDIF_SIZEDLGFULLSCREEN = 0x0004,
  SHIDIF_SIPDOWN = 0x0008,
  SHIDIF_FULLSCREENNOMENUBAR = 0x0010,
  SHIDIF_EMPTYMENU = 0x0020,
};

struct SHINITDLGINFO {
  DWORD dwMask;
  HWND hDlg;
  DWORD dwFlags;
};
using PSHINITDLGINFO = SHINITDLGINFO*;

PPCAPI BOOL SHInitDialog(PSHINITDLGINFO info);

// --- Menu bars ---------------------------------------------------------------------------------

enum : DWORD {
  SHCMBF_EMPTYBAR = 0x0001,
  SHCMBF_HIDDEN = 0x0002,
  SHCMBF_HIDESIPBUTTON = 0x0004,
  SHCMBF_COLORBK = 0x0008,
  SHCMBF_HMENU = 0x0010,
};

struct SHMENUBARINFO {
  DWORD cbSize;
  HWND hwndParent;
  DWORD dwFlags;
  UINT nToolBarId;
  HINSTANCE hInstRes;
  int nBmpId;
  int cBmpImages;
  HWND hwndMB;  // out: the bar
  COLORREF clrBk;
};
using PSHMENUBARINFO = SHMENUBARINFO*;

// Messages to the bar: the menu of the pop-up button whose position is lParam
// (SHCMBM_GETSUBMENU), and the whole menu (SHCMBM_GETMENU).
enum : UINT {
  SHCMBM_GETSUBMENU = WM_USER + 401,
  SHCMBM_GETMENU = WM_USER + 402,
};

PPCAPI BOOL SHCreateMenuBar(PSHMENUBARINFO info);
// The menu bar of that window, or NULL.
PPCAPI HWND SHFindMenuBar(HWND window);

// --- The input panel ---------------------------------------------------------------------------

enum : DWORD {
  SIPF_OFF = 0x0000,
  SIPF_ON = 0x0001,
  SIPF_DOCKED = 0x0002,
  SIPF_LOCKED = 0x0004,
};

struct SIPINFO {
  DWORD cbSize;
  DWORD fdwFlags;
  RECT rcVisibleDesktop;  // the screen between the navigation bar and the panel or menu bar
  RECT rcSipRect;         // where the panel is (or would be)
  DWORD dwImDataSize;
  void* pvImData;
};

enum SIPSTATE : int {
  SIP_UP = 0,
  SIP_DOWN = 1,
  SIP_FORCEDOWN = 2,
  SIP_UNCHANGED = 3,
  SIP_INPUTDIALOG = 4,
};

// WM_SETTINGCHANGE's wParam after the panel went up or down.
enum : WPARAM { SPI_SETSIPINFO = 224 };

PPCAPI BOOL SipShowIM(DWORD flags);
// cbSize must be sizeof(SIPINFO).
PPCAPI BOOL SipGetInfo(SIPINFO* info);
PPCAPI BOOL SHSipPreference(HWND window, SIPSTATE state);

// --- Tap and hold ------------------------------------------------------------------------------

enum : DWORD {
  SHRG_RETURNCMD = 0x0001,
  SHRG_NOTIFYPARENT = 0x0002,
  SHRG_LONGDELAY = 0x0008,
};

enum : DWORD { GN_CONTEXTMENU = 1000 };

struct SHRGINFO {
  DWORD cbSize;
  HWND hwndClient;
  POINT ptDown;  // client coordinates of hwndClient
  DWORD dwFlags;
};
using PSHRGINFO = SHRGINFO*;

// How long the stylus must be held still.
constexpr DWORD PPC_GESTURE_HOLD_MS = 600;

PPCAPI DWORD SHRecognizeGesture(PSHRGINFO info);
