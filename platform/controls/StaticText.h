// The static text control ("Static") and the text painting it is made of, which dialog-like
// windows also use for text they draw themselves.
//
// Implemented: SS_LEFT, SS_CENTER, SS_RIGHT (word-wrapped), SS_LEFTNOWORDWRAP, SS_NOPREFIX,
// SS_CENTERIMAGE (one line centred vertically), SS_NOTIFY (STN_CLICKED on a tap); SS_ICON with
// STM_SETICON / STM_GETICON / STM_SETIMAGE / STM_GETIMAGE (an icon named by a dialog template,
// created with the text "\xFFFF id", is loaded from the module and goes with the control);
// WM_SETFONT / WM_GETFONT (the text is drawn with the control's font, selected before the parent
// hears WM_CTLCOLORSTATIC, so the parent may select another); colours from the parent's
// WM_CTLCOLORSTATIC. The font, the icon and whether the control owns it are words in the
// window's extra bytes; GWL_USERDATA stays the program's.
// Not yet: SS_BITMAP, frames and rectangles, SS_CENTERIMAGE for icons, STN_ notifications other
// than STN_CLICKED.
#pragma once

#include <string_view>

#include "ppc/user.h"

namespace ppc::controls {

// DrawTextW format flags for a static control of that style.
UINT static_text_format(DWORD style);

// Fills `rect` with `background` (when given) and draws `text` in it with the DC's font and
// text colour, the format a static control of `style` uses.
void paint_static_text(HDC dc, const RECT& rect, std::u16string_view text, DWORD style,
                       HBRUSH background);

// The height the text needs at `width` pixels in that style with the default font.
int static_text_height(std::u16string_view text, int width, DWORD style);

enum StaticSlot : int {
  kStaticFontSlot = 0,
  kStaticIconSlot = 4,
  kStaticOwnsIconSlot = 8,
};
inline constexpr int kStaticExtraBytes = 12;

LRESULT static_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

}  // namespace ppc::controls
