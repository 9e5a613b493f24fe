// The platform's controls: the button ("Button") and the static text ("Static"); the edit
// control is in ppc/edit.h. Every program may create them as child windows; they talk to their
// parent through WM_COMMAND notifications, take their colours from its WM_CTLCOLORBTN /
// WM_CTLCOLORSTATIC answer and draw with the font WM_SETFONT gave them.
//
// Button: a push button (BS_PUSHBUTTON, or BS_DEFPUSHBUTTON drawn with a heavier frame), a
// check box (BS_CHECKBOX, BS_AUTOCHECKBOX, BS_3STATE, BS_AUTO3STATE), a radio button
// (BS_RADIOBUTTON, BS_AUTORADIOBUTTON: checking one unchecks the other auto radio buttons of
// its WS_GROUP group) or a group box (BS_GROUPBOX, which the stylus passes through). The stylus
// going down on it presses it and captures the stylus; lifting it inside the button moves an
// auto button's mark and sends the parent WM_COMMAND with wParam MAKEWPARAM(id, BN_CLICKED)
// and lParam the button. The space key presses it too; BM_CLICK clicks it from a program;
// BM_GETCHECK / BM_SETCHECK read and set the mark.
//
// Static: text drawn left-aligned, centred or right-aligned (word-wrapped unless
// SS_LEFTNOWORDWRAP), or an icon (SS_ICON, STM_SETICON). With SS_NOTIFY a tap sends the parent
// STN_CLICKED.
#pragma once

#include "ppc/types.h"

#define WC_BUTTON u"Button"
#define WC_STATIC u"Static"

// Button styles.
enum : DWORD {
  BS_PUSHBUTTON = 0x00000000u,
  BS_DEFPUSHBUTTON = 0x00000001u,
  BS_CHECKBOX = 0x00000002u,
  BS_AUTOCHECKBOX = 0x00000003u,
  BS_RADIOBUTTON = 0x00000004u,
  BS_3STATE = 0x00000005u,
  BS_AUTO3STATE = 0x00000006u,
  BS_GROUPBOX = 0x00000007u,
  BS_AUTORADIOBUTTON = 0x00000009u,
  BS_OWNERDRAW = 0x0000000Bu,
  BS_TYPEMASK = 0x0000000Fu,
  BS_LEFTTEXT = 0x00000020u,
  // The text wraps at word breaks onto as many lines as the button is tall, centred as a block.
  BS_MULTILINE = 0x00002000u,
  BS_NOTIFY = 0x00004000u,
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
  BST_INDETERMINATE = 0x0002,
  BST_PUSHED = 0x0004,
  BST_FOCUS = 0x0008,
};

// Notification codes (the high word of WM_COMMAND's wParam).
enum : WORD {
  BN_CLICKED = 0,
  BN_SETFOCUS = 6,
  BN_KILLFOCUS = 7,
  STN_CLICKED = 0,
};

// Static control messages: the picture of an SS_ICON static. STM_SETIMAGE takes IMAGE_ICON
// (ppc/resources.h) in wParam. The static draws the icon it is given and does not destroy it;
// an icon named in a dialog template is loaded by the static and goes with it.
enum : UINT {
  STM_SETICON = 0x0170,
  STM_GETICON = 0x0171,
  STM_SETIMAGE = 0x0172,
  STM_GETIMAGE = 0x0173,
};

// Static styles.
enum : DWORD {
  SS_LEFT = 0x00000000u,
  SS_CENTER = 0x00000001u,
  SS_RIGHT = 0x00000002u,
  SS_ICON = 0x00000003u,
  SS_LEFTNOWORDWRAP = 0x0000000Cu,
  SS_TYPEMASK = 0x0000001Fu,
  SS_NOPREFIX = 0x00000080u,
  SS_NOTIFY = 0x00000100u,
  SS_CENTERIMAGE = 0x00000200u,
};
