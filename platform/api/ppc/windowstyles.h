// Window and class styles and the flag values the window functions take: show commands,
// SetWindowPos flags, GetWindow relations, window-long indices, system metrics, PeekMessage and
// RedrawWindow flags.
#pragma once

#include "ppc/types.h"

// Window styles.
enum : DWORD {
  WS_OVERLAPPED = 0x00000000u,
  WS_POPUP = 0x80000000u,
  WS_CHILD = 0x40000000u,
  WS_MINIMIZE = 0x20000000u,
  WS_VISIBLE = 0x10000000u,
  WS_DISABLED = 0x08000000u,
  WS_CLIPSIBLINGS = 0x04000000u,
  WS_CLIPCHILDREN = 0x02000000u,
  WS_MAXIMIZE = 0x01000000u,
  WS_CAPTION = 0x00C00000u,
  WS_BORDER = 0x00800000u,
  WS_DLGFRAME = 0x00400000u,
  WS_VSCROLL = 0x00200000u,
  WS_HSCROLL = 0x00100000u,
  WS_SYSMENU = 0x00080000u,
  WS_THICKFRAME = 0x00040000u,
  WS_GROUP = 0x00020000u,
  WS_TABSTOP = 0x00010000u,
  WS_MINIMIZEBOX = 0x00020000u,
  WS_MAXIMIZEBOX = 0x00010000u,
  WS_OVERLAPPEDWINDOW =
      WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX,
  WS_POPUPWINDOW = WS_POPUP | WS_BORDER | WS_SYSMENU,
  WS_CHILDWINDOW = WS_CHILD,
};

// Extended window styles. WS_EX_NOACTIVATE marks windows that never take activation: the
// navigation bar, the menu bar, input panels.
enum : DWORD {
  WS_EX_DLGMODALFRAME = 0x00000001u,
  WS_EX_NOPARENTNOTIFY = 0x00000004u,
  WS_EX_TOPMOST = 0x00000008u,
  WS_EX_TOOLWINDOW = 0x00000080u,
  WS_EX_WINDOWEDGE = 0x00000100u,
  WS_EX_CLIENTEDGE = 0x00000200u,
  WS_EX_CONTEXTHELP = 0x00000400u,
  WS_EX_RIGHT = 0x00001000u,
  WS_EX_CONTROLPARENT = 0x00010000u,
  WS_EX_STATICEDGE = 0x00020000u,
  WS_EX_OVERLAPPEDWINDOW = WS_EX_WINDOWEDGE | WS_EX_CLIENTEDGE,
  WS_EX_NOANIMATION = 0x04000000u,
  WS_EX_NOACTIVATE = 0x08000000u,
  WS_EX_INK = 0x10000000u,
  WS_EX_ABOVESTARTUP = 0x20000000u,
  WS_EX_NODRAG = 0x40000000u,
  WS_EX_CAPTIONOKBTN = 0x80000000u,
};

// Class styles.
enum : UINT {
  CS_VREDRAW = 0x0001,
  CS_HREDRAW = 0x0002,
  CS_DBLCLKS = 0x0008,
  CS_PARENTDC = 0x0080,
  CS_NOCLOSE = 0x0200,
  CS_GLOBALCLASS = 0x4000,
};

// The position CreateWindowExW chooses.
constexpr int CW_USEDEFAULT = static_cast<int>(0x80000000u);

// ShowWindow commands. The handset has no minimized state: minimizing hides.
enum : int {
  SW_HIDE = 0,
  SW_SHOWNORMAL = 1,
  SW_NORMAL = 1,
  SW_SHOWMINIMIZED = 2,
  SW_MAXIMIZE = 3,
  SW_SHOWMAXIMIZED = 3,
  SW_SHOWNOACTIVATE = 4,
  SW_SHOW = 5,
  SW_MINIMIZE = 6,
  SW_SHOWMINNOACTIVE = 7,
  SW_SHOWNA = 8,
  SW_RESTORE = 9,
  SW_SHOWDEFAULT = 10,
};

// SetWindowPos flags.
enum : UINT {
  SWP_NOSIZE = 0x0001,
  SWP_NOMOVE = 0x0002,
  SWP_NOZORDER = 0x0004,
  SWP_NOREDRAW = 0x0008,
  SWP_NOACTIVATE = 0x0010,
  SWP_FRAMECHANGED = 0x0020,
  SWP_SHOWWINDOW = 0x0040,
  SWP_HIDEWINDOW = 0x0080,
  SWP_NOCOPYBITS = 0x0100,
  SWP_NOOWNERZORDER = 0x0200,
  SWP_NOSENDCHANGING = 0x0400,
  SWP_DRAWFRAME = SWP_FRAMECHANGED,
  SWP_NOREPOSITION = SWP_NOOWNERZORDER,
};

#define HWND_TOP (reinterpret_cast<HWND>(static_cast<std::intptr_t>(0)))
#define HWND_BOTTOM (reinterpret_cast<HWND>(static_cast<std::intptr_t>(1)))
#define HWND_TOPMOST (reinterpret_cast<HWND>(static_cast<std::intptr_t>(-1)))
#define HWND_NOTOPMOST (reinterpret_cast<HWND>(static_cast<std::intptr_t>(-2)))
// PostMessageW / SendMessageW to every top-level window.
#define HWND_BROADCAST (reinterpret_cast<HWND>(static_cast<std::intptr_t>(0xFFFF)))

// GetWindow relations.
enum : UINT {
  GW_HWNDFIRST = 0,
  GW_HWNDLAST = 1,
  GW_HWNDNEXT = 2,
  GW_HWNDPREV = 3,
  GW_OWNER = 4,
  GW_CHILD = 5,
};

// GetWindowLongW / SetWindowLongW indices. Non-negative indices address the window's extra
// bytes (cbWndExtra); the dialog manager keeps its values at the DWL_ offsets.
enum : int {
  GWL_WNDPROC = -4,
  GWL_HINSTANCE = -6,
  GWL_HWNDPARENT = -8,
  GWL_ID = -12,
  GWL_STYLE = -16,
  GWL_EXSTYLE = -20,
  GWL_USERDATA = -21,
  DWL_MSGRESULT = 0,
  DWL_DLGPROC = 4,
  DWL_USER = 8,
};

// GetSystemMetrics indices.
enum : int {
  SM_CXSCREEN = 0,
  SM_CYSCREEN = 1,
  SM_CXVSCROLL = 2,
  SM_CYHSCROLL = 3,
  SM_CYCAPTION = 4,
  SM_CXBORDER = 5,
  SM_CYBORDER = 6,
  SM_CXDLGFRAME = 7,
  SM_CYDLGFRAME = 8,
  SM_CXICON = 11,
  SM_CYICON = 12,
  SM_CYMENU = 15,
  SM_CXFULLSCREEN = 16,
  SM_CYFULLSCREEN = 17,
  SM_CXDOUBLECLK = 36,
  SM_CYDOUBLECLK = 37,
  SM_CXEDGE = 45,
  SM_CYEDGE = 46,
  SM_CXSMICON = 49,
  SM_CYSMICON = 50,
};

// PeekMessageW flags.
enum : UINT {
  PM_NOREMOVE = 0x0000,
  PM_REMOVE = 0x0001,
  PM_NOYIELD = 0x0002,
};

// MsgWaitForMultipleObjects wake masks (every kind of input wakes the wait).
enum : DWORD {
  QS_KEY = 0x0001,
  QS_MOUSEMOVE = 0x0002,
  QS_MOUSEBUTTON = 0x0004,
  QS_POSTMESSAGE = 0x0008,
  QS_TIMER = 0x0010,
  QS_PAINT = 0x0020,
  QS_SENDMESSAGE = 0x0040,
  QS_MOUSE = QS_MOUSEMOVE | QS_MOUSEBUTTON,
  QS_INPUT = QS_MOUSE | QS_KEY,
  QS_ALLEVENTS = QS_INPUT | QS_POSTMESSAGE | QS_TIMER | QS_PAINT,
  QS_ALLINPUT = QS_ALLEVENTS | QS_SENDMESSAGE,
};

// RedrawWindow flags.
enum : UINT {
  RDW_INVALIDATE = 0x0001,
  RDW_INTERNALPAINT = 0x0002,
  RDW_ERASE = 0x0004,
  RDW_VALIDATE = 0x0008,
  RDW_NOINTERNALPAINT = 0x0010,
  RDW_NOERASE = 0x0020,
  RDW_NOCHILDREN = 0x0040,
  RDW_ALLCHILDREN = 0x0080,
  RDW_UPDATENOW = 0x0100,
  RDW_ERASENOW = 0x0200,
};

// The smallest timer period; shorter ones are raised to it so that a zero period cannot spin.
enum : UINT { USER_TIMER_MINIMUM = 10 };

// Errors reported by the window functions.
enum : DWORD {
  ERROR_TLW_WITH_WSCHILD = 1406,
  ERROR_CANNOT_FIND_WND_CLASS = 1407,
  ERROR_WINDOW_OF_OTHER_THREAD = 1408,
  ERROR_CLASS_HAS_WINDOWS = 1412,
  ERROR_INVALID_INDEX = 1413,
  ERROR_NO_WILDCARD_CHARACTERS = 1417,
  ERROR_INVALID_THREAD_ID = 1444,
  ERROR_NOT_ENOUGH_QUOTA = 1816,
};
