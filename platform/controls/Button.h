// The button control ("Button"): push buttons, check boxes, radio buttons and group boxes. Its
// state (check mark, pushed, focused, holding the stylus) and its font are words in the
// window's extra bytes, so a button needs nothing but its window and the driver side can read
// its state under the kernel lock.
//
// Implemented: BS_PUSHBUTTON and BS_DEFPUSHBUTTON; BS_CHECKBOX, BS_AUTOCHECKBOX, BS_3STATE,
// BS_AUTO3STATE (an auto box moves its own mark on a click); BS_RADIOBUTTON and
// BS_AUTORADIOBUTTON (an auto radio button checks itself and unchecks the other auto radio
// buttons of its WS_GROUP group; a checked radio button is a tab stop, an unchecked one is
// not); BS_GROUPBOX (a frame with its text, which the stylus passes through); BS_LEFTTEXT;
// stylus press with capture (sliding off releases it, sliding back presses it again), the space
// key, BM_CLICK, BM_GETCHECK / BM_SETCHECK, BM_GETSTATE / BM_SETSTATE, BM_SETSTYLE;
// WM_SETFONT / WM_GETFONT (the button draws with the font it was given); WM_GETDLGCODE;
// BN_CLICKED, and BN_SETFOCUS / BN_KILLFOCUS with BS_NOTIFY; colours from the parent's
// WM_CTLCOLORBTN (WM_CTLCOLORSTATIC for check boxes, radio buttons and group boxes); a pushed
// push button is drawn inverted as on the handset.
// Not yet: owner-drawn buttons, BS_ICON / BS_BITMAP pictures, BS_PUSHLIKE, BS_MULTILINE.
#pragma once

#include "ppc/user.h"

namespace ppc::controls {

enum ButtonSlot : int {
  kButtonStateSlot = 0,  // BST_ bits and the button's own
  kButtonFontSlot = 4,
};
inline constexpr int kButtonExtraBytes = 8;

// Bits of the state word beyond the public BST_ ones.
inline constexpr LONG_PTR kButtonHoldsStylus = 0x100;

LRESULT button_procedure(HWND button, UINT message, WPARAM wparam, LPARAM lparam);

// Sends the parent WM_COMMAND (MAKEWPARAM(id, BN_CLICKED), the button): what a click does.
void notify_clicked(HWND button);

// Painting (ButtonPaint.cpp): the button as its style draws it.
void paint_button(HWND button, HDC dc, LONG_PTR state);

}  // namespace ppc::controls
