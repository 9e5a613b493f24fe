// The shell: notification icons on the menu bar and the navigation bar's title-bar OK button.
//
// Notification icons sit at the right end of the menu bar at the bottom of the screen, laid out
// from the right in the order they were added. A tap on one posts its callback message to its
// owner window: wParam the icon id, lParam WM_LBUTTONDOWN when the stylus goes down on it, then
// again with WM_LBUTTONUP when it comes up. The shell keeps its own copy of the picture, so the
// program may destroy its icon once the call returns. The icons of a process go when it ends.
#pragma once

#include "ppc/gdi.h"
#include "ppc/types.h"

// --- Notification icons ------------------------------------------------------------------------

enum : DWORD {
  NIM_ADD = 0,
  NIM_MODIFY = 1,
  NIM_DELETE = 2,
};

enum : UINT {
  NIF_MESSAGE = 0x1,
  NIF_ICON = 0x2,
  NIF_TIP = 0x4,
};

// The platform's notification icon record. On the handset it is 152 bytes; on this host the
// handle fields are pointer-sized, so the structure is larger. cbSize may hold either
// sizeof(NOTIFYICONDATAW) or the handset's 152 (PPC_NOTIFYICONDATA_HANDSET_SIZE): both mean
// this structure. Any other size is refused.
struct NOTIFYICONDATAW {
  DWORD cbSize;
  HWND hWnd;              // the owner: receives the callback message
  UINT uID;               // the icon's id among its owner's icons
  UINT uFlags;            // which of the fields below are valid (NIF_ values)
  UINT uCallbackMessage;  // NIF_MESSAGE
  HICON hIcon;            // NIF_ICON: the picture, drawn at 16 x 16
  WCHAR szTip[64];        // NIF_TIP: kept, not shown
};
using NOTIFYICONDATA = NOTIFYICONDATAW;
using PNOTIFYICONDATA = NOTIFYICONDATAW*;
using PNOTIFYICONDATAW = NOTIFYICONDATAW*;

constexpr DWORD PPC_NOTIFYICONDATA_HANDSET_SIZE = 152;

// NIM_ADD: a new icon (owner window and id must not be in use: ERROR_ALREADY_EXISTS).
// NIM_MODIFY: changes the fields named by uFlags of an existing icon; it keeps its place.
// NIM_DELETE: removes the icon. An unknown icon fails with ERROR_FILE_NOT_FOUND, a window that
// does not exist with ERROR_INVALID_WINDOW_HANDLE, an icon handle that names no icon with
// ERROR_INVALID_HANDLE, a bad record or message with ERROR_INVALID_PARAMETER. A null hIcon with
// NIF_ICON leaves the slot empty.
PPCAPI BOOL Shell_NotifyIcon(DWORD message, PNOTIFYICONDATAW data);
inline BOOL Shell_NotifyIconW(DWORD message, PNOTIFYICONDATAW data) {
  return Shell_NotifyIcon(message, data);
}

// --- Title-bar OK button -----------------------------------------------------------------------

enum : DWORD {
  SHDB_SHOW = 0x1,
  SHDB_HIDE = 0x2,
};

// The WM_COMMAND wParam the navigation bar's OK button sends to the foreground window: IDOK in
// the low word, with the high word the platform uses for the title-bar button.
constexpr WPARAM PPC_OK_BUTTON_COMMAND = 0x10000001;

// Shows or hides the OK button on the navigation bar while `window` is the foreground window
// (it sets or clears the window's WS_EX_CAPTIONOKBTN style, which the bar reads). A tap on the
// button posts WM_COMMAND with wParam PPC_OK_BUTTON_COMMAND and lParam 0 to the foreground window.
PPCAPI BOOL SHDoneButton(HWND window, DWORD state);
