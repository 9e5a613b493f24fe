// The platform's controls: the push button ("Button") and the static text ("Static"). Every
// program may create them as child windows; they talk to their parent through WM_COMMAND
// notifications and take their colours from its WM_CTLCOLORBTN / WM_CTLCOLORSTATIC answer.
//
// Button: a push button (BS_PUSHBUTTON, or BS_DEFPUSHBUTTON drawn with a heavier frame). The
// stylus going down on it presses it and captures the stylus; lifting it inside the button
// sends the parent WM_COMMAND with wParam MAKEWPARAM(id, BN_CLICKED) and lParam the button.
// The space key presses it too; BM_CLICK clicks it from a program.
//
// Static: text drawn left-aligned, centred or right-aligned (word-wrapped unless
// SS_LEFTNOWORDWRAP). With SS_NOTIFY a tap sends the parent STN_CLICKED.
#pragma once

#include "ppc/types.h"

#define WC_BUTTON u"Button"
#define WC_STATIC u"Static"

// Button styles.
enum : DWORD {
  BS_PUSHBUTTON = 0x00000000u,
  BS_DEFPUSHBUTTON = 0x00000001u,
  BS_TYPEMASK = 0x0000000Fu,
};

// Button messages.
enum : UINT {
  BM_GETCHECK = 0x00F0,
  BM_SETCHECK = 0x00F1,
  BM_GETSTATE = 0x00F2,
  BM_SETSTATE = 0x00F3,
  BM_SETSTYLE = 0x00F4,
  BM_CLICK = 0x00F5,
};

// BM_GETSTATE bits.
enum : UINT {
  BST_UNCHECKED = 0x0000,
  BST_CHECKED = 0x0001,
  BST_PUSHED = 0x0004,
  BST_FOCUS = 0x0008,
};

// Notification codes (the high word of WM_COMMAND's wParam).
enum : WORD {
  BN_CLICKED = 0,
  STN_CLICKED = 0,
};

// Static styles.
enum : DWORD {
  SS_LEFT = 0x00000000u,
  SS_CENTER = 0x00000001u,
  SS_RIGHT = 0x00000002u,
  SS_LEFTNOWORDWRAP = 0x0000000Cu,
  SS_TYPEMASK = 0x0000001Fu,
  SS_NOPREFIX = 0x00000080u,
  SS_NOTIFY = 0x00000100u,
  SS_CENTERIMAGE = 0x00000200u,
};
