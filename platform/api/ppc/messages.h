// Window message numbers and the helpers that pack and unpack message parameters. The numbers
// are the platform's own; programs compare against them, so they never change.
#pragma once

#include "ppc/types.h"

// Message numbers, parameter values and key codes are unscoped enum constants, so they convert to
// the integers a window procedure receives and can label its switch cases. The macros at the end
// carry two 16-bit halves through one parameter or result: MAKELONG joins them, its wrappers widen
// the join to the parameter's type, and LOWORD and HIWORD take it apart. Each macro yields to a
// definition made before this header is included.
enum : UINT {
  WM_NULL = 0x0000,
  WM_CREATE = 0x0001,
  WM_DESTROY = 0x0002,
  WM_MOVE = 0x0003,
  WM_SIZE = 0x0005,
  WM_ACTIVATE = 0x0006,
  WM_SETFOCUS = 0x0007,
  WM_KILLFOCUS = 0x0008,
  WM_ENABLE = 0x000A,
  WM_SETREDRAW = 0x000B,
  WM_SETTEXT = 0x000C,
  WM_GETTEXT = 0x000D,
  WM_GETTEXTLENGTH = 0x000E,
  WM_PAINT = 0x000F,
  WM_CLOSE = 0x0010,
  WM_QUERYENDSESSION = 0x0011,
  WM_QUIT = 0x0012,
  WM_ERASEBKGND = 0x0014,
  WM_SYSCOLORCHANGE = 0x0015,
  WM_SHOWWINDOW = 0x0018,
  WM_WININICHANGE = 0x001A,
  // The same number under a second name, so one switch cannot have a case for both.
  WM_SETTINGCHANGE = WM_WININICHANGE,
  WM_CANCELMODE = 0x001F,
  WM_SETCURSOR = 0x0020,
  WM_NEXTDLGCTL = 0x0028,
  WM_DRAWITEM = 0x002B,
  WM_MEASUREITEM = 0x002C,
  WM_DELETEITEM = 0x002D,
  WM_VKEYTOITEM = 0x002E,
  WM_CHARTOITEM = 0x002F,
  WM_SETFONT = 0x0030,
  WM_GETFONT = 0x0031,
  WM_COMPAREITEM = 0x0039,
  WM_WINDOWPOSCHANGING = 0x0046,
  WM_WINDOWPOSCHANGED = 0x0047,
  WM_COPYDATA = 0x004A,
  WM_NOTIFY = 0x004E,
  WM_HELP = 0x0053,
  WM_CONTEXTMENU = 0x007B,
  WM_STYLECHANGING = 0x007C,
  WM_STYLECHANGED = 0x007D,
  WM_GETICON = 0x007F,
  WM_SETICON = 0x0080,
  WM_NCCREATE = 0x0081,
  WM_NCDESTROY = 0x0082,
  WM_GETDLGCODE = 0x0087,
  WM_KEYFIRST = 0x0100,
  WM_KEYDOWN = 0x0100,
  WM_KEYUP = 0x0101,
  WM_CHAR = 0x0102,
  WM_DEADCHAR = 0x0103,
  WM_SYSKEYDOWN = 0x0104,
  WM_SYSKEYUP = 0x0105,
  WM_SYSCHAR = 0x0106,
  // Upper bound for range tests from WM_KEYFIRST; it lies above WM_SYSCHAR, so such a test also
  // passes the unnamed 0x0107 and 0x0108.
  WM_KEYLAST = 0x0108,
  WM_INITDIALOG = 0x0110,
  WM_COMMAND = 0x0111,
  WM_SYSCOMMAND = 0x0112,
  WM_TIMER = 0x0113,
  WM_HSCROLL = 0x0114,
  WM_VSCROLL = 0x0115,
  WM_INITMENUPOPUP = 0x0117,
  WM_MENUCHAR = 0x0120,
  WM_ENTERIDLE = 0x0121,
  WM_CTLCOLORMSGBOX = 0x0132,
  WM_CTLCOLOREDIT = 0x0133,
  WM_CTLCOLORLISTBOX = 0x0134,
  WM_CTLCOLORBTN = 0x0135,
  WM_CTLCOLORDLG = 0x0136,
  WM_CTLCOLORSCROLLBAR = 0x0137,
  WM_CTLCOLORSTATIC = 0x0138,
  WM_MOUSEFIRST = 0x0200,
  WM_MOUSEMOVE = 0x0200,
  WM_LBUTTONDOWN = 0x0201,
  WM_LBUTTONUP = 0x0202,
  WM_LBUTTONDBLCLK = 0x0203,
  WM_RBUTTONDOWN = 0x0204,
  WM_RBUTTONUP = 0x0205,
  WM_RBUTTONDBLCLK = 0x0206,
  WM_MOUSELAST = 0x0209,
  WM_CAPTURECHANGED = 0x0215,
  WM_POWERBROADCAST = 0x0218,
  WM_DEVICECHANGE = 0x0219,
  WM_CUT = 0x0300,
  WM_COPY = 0x0301,
  WM_PASTE = 0x0302,
  WM_CLEAR = 0x0303,
  WM_UNDO = 0x0304,
  WM_HOTKEY = 0x0312,
  WM_PRINTCLIENT = 0x0318,
  // Start of the numbers left to window classes. The CCM_ messages of ppc/notify.h (from 0x2000)
  // fall in this range, so a private message to a common control must avoid them.
  WM_USER = 0x0400,
  WM_APP = 0x8000,
};

// WM_GETICON / WM_SETICON: which of the window's two icons.
enum : WPARAM { ICON_SMALL = 0, ICON_BIG = 1 };

// WM_ACTIVATE: the low word of wParam.
enum : WORD {
  // Zero, so a nonzero low word means activation by either means.
  WA_INACTIVE = 0,
  WA_ACTIVE = 1,
  WA_CLICKACTIVE = 2,
};

// WM_SIZE: wParam.
enum : WPARAM {
  SIZE_RESTORED = 0,
  SIZE_MINIMIZED = 1,
  SIZE_MAXIMIZED = 2,
};

// Mouse (stylus) messages: wParam flags.
enum : WPARAM {
  // These are bits that combine: 0x0005 is the left button with Shift, so test with & rather than
  // ==.
  MK_LBUTTON = 0x0001,
  MK_RBUTTON = 0x0002,
  MK_SHIFT = 0x0004,
  MK_CONTROL = 0x0008,
};

// WM_SYSCOMMAND: wParam.
enum : WPARAM {
  SC_CLOSE = 0xF060,
};

// Virtual keys.
enum : UINT {
  VK_BACK = 0x08,
  VK_TAB = 0x09,
  VK_RETURN = 0x0D,
  VK_SHIFT = 0x10,
  VK_CONTROL = 0x11,
  VK_ESCAPE = 0x1B,
  VK_SPACE = 0x20,
  VK_PRIOR = 0x21,
  VK_NEXT = 0x22,
  VK_END = 0x23,
  VK_HOME = 0x24,
  VK_LEFT = 0x25,
  VK_UP = 0x26,
  VK_RIGHT = 0x27,
  VK_DOWN = 0x28,
  VK_DELETE = 0x2E,
  VK_F1 = 0x70,
};

// Packing and unpacking message parameters.
#ifndef MAKELONG
#define MAKELONG(low, high)                                       \
  (static_cast<LONG>(static_cast<DWORD>(static_cast<WORD>(low)) | \
                     (static_cast<DWORD>(static_cast<WORD>(high)) << 16)))
#endif
#ifndef MAKEWPARAM
// The DWORD step stops sign extension where WPARAM is 64 bits wide: (0, 0x8000) gives 0x80000000,
// without ones above it.
#define MAKEWPARAM(low, high) (static_cast<WPARAM>(static_cast<DWORD>(MAKELONG(low, high))))
#endif
#ifndef MAKELPARAM
// Negative halves survive as 16-bit patterns: (-5, 10) packs to 0x000AFFFB, from which
// GET_X_LPARAM reads -5 again.
#define MAKELPARAM(low, high) (static_cast<LPARAM>(static_cast<DWORD>(MAKELONG(low, high))))
#endif
#ifndef MAKELRESULT
#define MAKELRESULT(low, high) (static_cast<LRESULT>(static_cast<DWORD>(MAKELONG(low, high))))
#endif
#ifndef LOWORD
#define LOWORD(value) (static_cast<WORD>(static_cast<std::uintptr_t>(value) & 0xFFFF))
#endif
#ifndef HIWORD
// The mask drops bits 32 and up, which a 64-bit parameter may have set.
#define HIWORD(value) (static_cast<WORD>((static_cast<std::uintptr_t>(value) >> 16) & 0xFFFF))
#endif
#ifndef LOBYTE
#define LOBYTE(value) (static_cast<BYTE>(static_cast<std::uintptr_t>(value) & 0xFF))
#endif
#ifndef HIBYTE
// Takes bits 8 to 15, not the topmost byte: 0x12345678 gives 0x56.
#define HIBYTE(value) (static_cast<BYTE>((static_cast<std::uintptr_t>(value) >> 8) & 0xFF))
#endif
// Stylus coordinates are signed: a point left of or above a client area is negative.
#ifndef GET_X_LPARAM
#define GET_X_LPARAM(lp) (static_cast<int>(static_cast<short>(LOWORD(lp))))
#endif
#ifndef GET_Y_LPARAM
// Going through short restores the sign: 0xFFF6 becomes -10, where HIWORD alone would give 65526.
#define GET_Y_LPARAM(lp) (static_cast<int>(static_cast<short>(HIWORD(lp))))
#endif
