// How the button control draws each of its kinds in the handset's look: a push button as a
// framed face (inverted while pushed, a double frame when it is the default), a check box as a
// square with a tick, a radio button as a circle with a dot, a group box as a frame with its
// text set into the top edge. A focused check box or radio button has a dotted frame round its
// text. BS_MULTILINE wraps a check box's or radio button's text at word breaks.
#include <algorithm>
#include <string>

#include "controls/Button.h"
#include "controls/CommonControl.h"
#include "ppc/controls.h"

namespace ppc::controls {

namespace {

// Insets of 3 leave 7 pixels inside for the dot or the third-state square; draw_tick's fixed
// offsets assume this size too.
constexpr int kMarkSize = 13;  // the check box square and the radio circle
constexpr int kMarkGap = 4;    // between the mark and the text

// Asks the parent for the background brush, naming the system colour that goes with the kind of
// button. The parent may set the text colour of dc while answering, so the painters call this
// before their own SetTextColor.
HBRUSH parent_colours(HWND button, HDC dc, UINT message) {
  return parent_colour_brush(button, dc, message,
                             message == WM_CTLCOLORBTN ? COLOR_BTNFACE : COLOR_STATIC);
}

void paint_push(HWND button, HDC dc, const RECT& r, LONG_PTR state, DWORD style) {
  const bool pushed = (state & BST_PUSHED) != 0;
  HBRUSH face = parent_colours(button, dc, WM_CTLCOLORBTN);
  // Pushed is tested before disabled, so a disabled button that is pushed gets the inverted
  // colours, not grey text.
  if (pushed) {
    FillRect(dc, &r, GetSysColorBrush(COLOR_WINDOWTEXT));
    SetTextColor(dc, GetSysColor(COLOR_WINDOW));
  } else {
    FillRect(dc, &r, face);
    if (!IsWindowEnabled(button)) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
  }
  frame_rect(dc, r, GetSysColor(COLOR_WINDOWFRAME));
  // The type is a number under BS_TYPEMASK, not a flag, so it is compared whole. In a 60 by 20
  // button the second frame runs from 1,1 to 59,19, directly inside the first.
  if ((style & BS_TYPEMASK) == BS_DEFPUSHBUTTON)
    frame_rect(dc, RECT{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1},
               GetSysColor(COLOR_WINDOWFRAME));
  SetBkMode(dc, TRANSPARENT);
  const std::u16string text = window_text(button);
  RECT area = r;
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &area,
            DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

void draw_tick(HDC dc, const RECT& box, COLORREF colour) {
  // Two strokes, two pixels thick: down to the bottom third, then up to the top right.
  HPEN pen = CreatePen(PS_SOLID, 1, colour);
  HGDIOBJ old = SelectObject(dc, pen);
  const int l = box.left + 3, t = box.top + 3;
  // LineTo leaves out its end point. For a box at 0,0 the first pass goes from 3,6 to 5,8 to 10,3,
  // so its last pixel is at x 9; the second pass repeats it one pixel lower.
  for (int thick = 0; thick < 2; ++thick) {
    MoveToEx(dc, l, t + 3 + thick, nullptr);
    LineTo(dc, l + 2, t + 5 + thick);
    LineTo(dc, l + 7, t + thick);
  }
  // A pen still selected into a device context cannot be deleted, so the old one goes back first.
  SelectObject(dc, old);
  DeleteObject(pen);
}

void paint_mark(HDC dc, const RECT& box, bool radio, LONG_PTR state, bool enabled) {
  const COLORREF ink = GetSysColor(enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT);
  const bool pushed = (state & BST_PUSHED) != 0;
  HPEN pen = CreatePen(PS_SOLID, 1, ink);
  HBRUSH inside = GetSysColorBrush(pushed ? COLOR_BTNFACE : COLOR_WINDOW);
  HGDIOBJ old_pen = SelectObject(dc, pen);
  HGDIOBJ old_brush = SelectObject(dc, inside);
  if (radio) {
    Ellipse(dc, box.left, box.top, box.right, box.bottom);
  } else {
    Rectangle(dc, box.left, box.top, box.right, box.bottom);
  }
  SelectObject(dc, old_brush);
  SelectObject(dc, old_pen);
  DeleteObject(pen);
  const LONG_PTR mark = state & (BST_CHECKED | BST_INDETERMINATE);
  if (!mark) return;
  // A radio button gets its dot for either mark bit; for a box the indeterminate bit is tested
  // first and wins over the checked one.
  if (radio) {
    HBRUSH dot = CreateSolidBrush(ink);
    HGDIOBJ pen_before = SelectObject(dc, GetStockObject(NULL_PEN));
    HGDIOBJ brush_before = SelectObject(dc, dot);
    Ellipse(dc, box.left + 3, box.top + 3, box.right - 3, box.bottom - 3);
    SelectObject(dc, brush_before);
    SelectObject(dc, pen_before);
    DeleteObject(dot);
  } else if (mark & BST_INDETERMINATE) {
    RECT square{box.left + 3, box.top + 3, box.right - 3, box.bottom - 3};
    FillRect(dc, &square, GetSysColorBrush(COLOR_GRAYTEXT));
  } else {
    draw_tick(dc, box, ink);
  }
}

void paint_check_or_radio(HWND button, HDC dc, const RECT& r, LONG_PTR state, DWORD style) {
  FillRect(dc, &r, parent_colours(button, dc, WM_CTLCOLORSTATIC));
  const bool enabled = IsWindowEnabled(button) != FALSE;
  const bool left_text = (style & BS_LEFTTEXT) != 0;
  const int top = r.top + (r.bottom - r.top - kMarkSize) / 2;
  const int mark_left = left_text ? r.right - kMarkSize : r.left;
  const RECT box{mark_left, top, mark_left + kMarkSize, top + kMarkSize};
  const DWORD type = style & BS_TYPEMASK;
  paint_mark(dc, box, type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON, state, enabled);

  // In a client 100 wide the mark takes 0 to 13 and the text 17 to 100; with BS_LEFTTEXT the mark
  // takes 87 to 100 and the text 0 to 83.
  RECT area = left_text ? RECT{r.left, r.top, box.left - kMarkGap, r.bottom}
                        : RECT{box.right + kMarkGap, r.top, r.right, r.bottom};
  if (!enabled) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
  SetBkMode(dc, TRANSPARENT);
  const std::u16string text = window_text(button);
  const UINT lines = (style & BS_MULTILINE) ? DT_WORDBREAK : DT_SINGLELINE;
  RECT measured = area;
  // Measures without drawing: the height centres wrapped text, and both width and height size the
  // focus frame.
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &measured,
            DT_LEFT | lines | DT_CALCRECT);
  const int height = std::min<int>(measured.bottom - measured.top, area.bottom - area.top);
  const int text_top = area.top + (area.bottom - area.top - height) / 2;
  // DT_VCENTER works for a single line alone, so wrapped text is centred through text_top instead.
  if (lines == DT_SINGLELINE) {
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &area,
              DT_LEFT | DT_VCENTER | DT_SINGLELINE);
  } else {
    RECT block{area.left, text_top, area.right, text_top + height};
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &block, DT_LEFT | DT_WORDBREAK);
  }
  if ((state & BST_FOCUS) && !text.empty()) {
    const int right = std::min(area.left + (measured.right - measured.left) + 1, r.right);
    HPEN dotted = CreatePen(PS_DASH, 1, GetSysColor(COLOR_WINDOWTEXT));
    HGDIOBJ old_pen = SelectObject(dc, dotted);
    // Rectangle also fills, and the hollow brush keeps it from covering the text already drawn.
    HGDIOBJ old_brush = SelectObject(dc, GetStockObject(NULL_BRUSH));
    Rectangle(dc, area.left - 1, text_top - 1, right + 1, text_top + height + 1);
    SelectObject(dc, old_brush);
    SelectObject(dc, old_pen);
    DeleteObject(dotted);
  }
}

void paint_group(HWND button, HDC dc, const RECT& r) {
  HBRUSH background = parent_colours(button, dc, WM_CTLCOLORSTATIC);
  FillRect(dc, &r, background);
  const std::u16string text = window_text(button);
  RECT measured{0, 0, r.right - r.left, 0};
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &measured,
            DT_LEFT | DT_SINGLELINE | DT_CALCRECT);
  // With no text the height is 0 and the frame starts at the top edge. A text 13 high puts the
  // line at 6, behind the middle of the letters.
  const int text_height = text.empty() ? 0 : measured.bottom - measured.top;
  const int line_y = r.top + text_height / 2;
  frame_rect(dc, RECT{r.left, line_y, r.right, r.bottom}, GetSysColor(COLOR_WINDOWFRAME));
  if (text.empty()) return;
  RECT label{r.left + 6, r.top, std::min(r.left + 10 + measured.right, r.right),
             r.top + text_height};
  // Wipes the stretch of frame behind the text. A text 40 wide gives a label from 6 to 50 with the
  // text starting at 8, a gap of 2 pixels on either side.
  FillRect(dc, &label, background);
  if (!IsWindowEnabled(button)) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
  SetBkMode(dc, TRANSPARENT);
  RECT text_area{label.left + 2, label.top, label.right, label.bottom};
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &text_area, DT_LEFT | DT_SINGLELINE);
}

}  // namespace

// No painter here selects a font, so the text comes out in whatever font the caller left in dc. A
// type without a case of its own is drawn as a push button.
void paint_button(HWND button, HDC dc, LONG_PTR state) {
  RECT r{};
  GetClientRect(button, &r);
  const auto style = static_cast<DWORD>(GetWindowLongW(button, GWL_STYLE));
  switch (style & BS_TYPEMASK) {
    case BS_CHECKBOX:
    case BS_AUTOCHECKBOX:
    case BS_3STATE:
    case BS_AUTO3STATE:
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON: paint_check_or_radio(button, dc, r, state, style); break;
    case BS_GROUPBOX: paint_group(button, dc, r); break;
    default: paint_push(button, dc, r, state, style); break;
  }
}

}  // namespace ppc::controls
