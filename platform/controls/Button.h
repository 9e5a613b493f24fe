// The push button control ("Button"). Its state (pushed, focused, holding the stylus) is one
// word in the window's extra bytes, so a button needs nothing but its window.
//
// Implemented: BS_PUSHBUTTON and BS_DEFPUSHBUTTON; stylus press with capture (sliding off the
// button releases it, sliding back presses it again), the space key, BM_CLICK, BM_GETSTATE,
// BM_SETSTATE, BM_SETSTYLE; BN_CLICKED to the parent; colours from the parent's
// WM_CTLCOLORBTN; a pushed button is drawn inverted as on the handset.
// Not yet: check boxes, radio buttons, group boxes, owner-drawn buttons, BN_ notifications other
// than BN_CLICKED.
#pragma once

#include "ppc/user.h"

namespace ppc::controls {

inline constexpr int kButtonExtraBytes = 4;

LRESULT button_procedure(HWND button, UINT message, WPARAM wparam, LPARAM lparam);

// Sends the parent WM_COMMAND (MAKEWPARAM(id, BN_CLICKED), the button): what a click does.
void notify_clicked(HWND button);

}  // namespace ppc::controls
