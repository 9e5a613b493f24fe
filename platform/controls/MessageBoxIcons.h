// The message box icons, drawn in code at 32 x 32: a red stop sign with a cross (hand), a blue
// disc with a question mark, a yellow warning triangle with an exclamation mark, and a blue disc
// with an "i" (asterisk / information).
#pragma once

#include "controls/MessageBoxKinds.h"
#include "ppc/gdi.h"

namespace ppc::controls {

inline constexpr COLORREF kStopRed = RGB(0xD0, 0x10, 0x10);
inline constexpr COLORREF kQuestionBlue = RGB(0x10, 0x50, 0xC8);
inline constexpr COLORREF kWarningYellow = RGB(0xF8, 0xD0, 0x00);

// Draws the icon with its top-left corner at (x, y); nothing for MessageBoxIcon::None.
void draw_message_box_icon(HDC dc, MessageBoxIcon icon, int x, int y);

}  // namespace ppc::controls
