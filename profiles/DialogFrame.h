// What the suite's full-screen dialogs share: the shell's full-screen set-up with the title-bar
// OK and an empty menu bar, static texts styled by their user-data word (bit 0 bold, bit 1
// blue) on the system brush for statics, the separator line 20 pixels below the client top, and
// resizing to the screen after a settings change.
#pragma once

#include "ppc/gdi.h"
#include "ppc/types.h"

enum : LONG_PTR { kStaticBold = 1, kStaticBlue = 2 };

// The shell's full-screen dialog set-up (the done button and full-screen flags, 5, with any
// `extraFlags` such as putting the input panel down) and an empty menu bar. False when the
// set-up failed; the dialog then ends at once.
bool SetUpFullScreenDialog(HWND dialog, DWORD extraFlags = 0);
// The WM_CTLCOLORSTATIC answer for `control`: its style bits applied to `dc` (the bold font made
// once per dialog in `boldFont` from the control's own font, which the dialog releases with
// ReleaseBoldFont) and the system brush for statics.
HBRUSH ColourStyledStatic(HDC dc, HWND control, HFONT& boldFont);
void ReleaseBoldFont(HFONT& boldFont);
// WM_PAINT: one line in the default pen across the client width, 20 pixels below its top.
void PaintSeparatorLine(HWND dialog);
// The dialog at screen width x (screen height - 50), not moved, when its width differs.
void FitDialogToScreen(HWND dialog);
int ScreenWidth();
int ScreenHeight();
