// Small pieces the controls share: notifying the parent (WM_NOTIFY and WM_COMMAND), copying
// text into a caller's buffer, case-insensitive comparison of item texts, the font a control
// draws with and the height of one line of it, frames, and the background brush the parent gives.
#pragma once

#include <string>
#include <string_view>

#include "ppc/dialogbox.h"
#include "ppc/notify.h"
#include "ppc/user.h"

namespace ppc::controls {

std::u16string window_text(HWND window);

// Fills the header's hwndFrom, idFrom and code, and sends the parent WM_NOTIFY. Returns the
// parent's answer (0 without a parent).
LRESULT notify_parent(HWND control, UINT code, NMHDR& header);
// Sends the parent WM_COMMAND MAKEWPARAM(id, code) with the control as lParam.
void command_parent(HWND control, WORD code);

// Copies `text` into `buffer` of `capacity` characters with its terminator, cut to fit.
// Returns the characters copied without the terminator.
int copy_text(std::u16string_view text, LPWSTR buffer, int capacity);
// A NUL-terminated string from a caller, or empty for null.
std::u16string text_from(LPCWSTR text);

// Case-insensitive comparison as the lists sort and search: <0, 0, >0.
int compare_folded(std::u16string_view a, std::u16string_view b);
bool starts_with_folded(std::u16string_view text, std::u16string_view prefix);

// The stock font a control draws with until WM_SETFONT gives it another.
HFONT default_control_font();
// The height of a line of `font` (null: the default), in pixels.
int font_line_height(HFONT font);

// Selects a font into a DC for a scope.
class SelectedFont {
 public:
  SelectedFont(HDC dc, HFONT font);
  ~SelectedFont();
  SelectedFont(const SelectedFont&) = delete;
  SelectedFont& operator=(const SelectedFont&) = delete;

 private:
  HDC dc_;
  HGDIOBJ old_;
};

// Two-colour fill of a rectangle's outline, as the handset's flat frames are drawn.
void frame_rect(HDC dc, const RECT& r, COLORREF colour);

// The brush a control paints its background with: its parent's answer to `message` (one of the
// WM_CTLCOLOR* messages; the control itself is asked when it has no parent), or the system
// colour `fallback`'s brush when the answer is none.
HBRUSH parent_colour_brush(HWND control, HDC dc, UINT message, int fallback);

}  // namespace ppc::controls
