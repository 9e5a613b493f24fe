/*
 * Paints the message box icons with GDI calls inside a square of kMessageBoxIconSize pixels. The
 * entry point picks a helper by icon: a filled shape goes down first and the cross or the glyph is
 * drawn over it. Pens, brushes and fonts exist just while a helper needs them, and the earlier
 * selections of the DC are put back before they are deleted.
 */
#include "controls/MessageBoxIcons.h"

#include <cstring>

#include "controls/MessageBoxLayout.h"

namespace ppc::controls {

namespace {

constexpr int kSize = kMessageBoxIconSize;

// Selects a pen and a brush for the lifetime of the object and deletes them afterwards.
class Tools {
 public:
  Tools(HDC dc, COLORREF outline, int width, COLORREF fill)
      : dc_(dc), pen_(CreatePen(PS_SOLID, width, outline)), brush_(CreateSolidBrush(fill)) {
    old_pen_ = SelectObject(dc_, pen_);
    old_brush_ = SelectObject(dc_, brush_);
  }
  // Puts the old pen and brush back before deleting its own, since GDI objects must not be deleted
  // while selected.
  ~Tools() {
    SelectObject(dc_, old_pen_);
    SelectObject(dc_, old_brush_);
    DeleteObject(pen_);
    DeleteObject(brush_);
  }
  // A copy would restore and delete the same handles a second time.
  Tools(const Tools&) = delete;
  Tools& operator=(const Tools&) = delete;

 private:
  HDC dc_;
  HPEN pen_;
  HBRUSH brush_;
  HGDIOBJ old_pen_;
  HGDIOBJ old_brush_;
};

// One bold glyph centred in the icon's square.
void draw_glyph(HDC dc, int x, int y, const char16_t* glyph, COLORREF colour, int top_offset) {
  LOGFONTW font{};
  font.lfHeight = -22;
  font.lfWeight = FW_BOLD;
  // The size of the literal includes its terminator.
  std::memcpy(font.lfFaceName, u"Tahoma", sizeof(u"Tahoma"));
  HFONT handle = CreateFontIndirectW(&font);
  HGDIOBJ old_font = SelectObject(dc, handle);
  const COLORREF old_colour = SetTextColor(dc, colour);
  const int old_mode = SetBkMode(dc, TRANSPARENT);
  RECT square{x, y + top_offset, x + kSize, y + kSize + top_offset};
  DrawTextW(dc, glyph, -1, &square, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  SetBkMode(dc, old_mode);
  SetTextColor(dc, old_colour);
  SelectObject(dc, old_font);
  DeleteObject(handle);
}

void draw_disc(HDC dc, int x, int y, COLORREF fill) {
  Tools tools(dc, RGB(0, 0, 0), 1, fill);
  // Leaves a pixel free at the edges: at (0, 0) the ellipse is bounded by 1 and 31.
  Ellipse(dc, x + 1, y + 1, x + kSize - 1, y + kSize - 1);
}

void draw_hand(HDC dc, int x, int y) {
  draw_disc(dc, x, y, kStopRed);
  // The wide white pen draws the two strokes of the cross, at (0, 0) between 10 and 22 on both
  // axes.
  Tools tools(dc, RGB(0xFF, 0xFF, 0xFF), 4, kStopRed);
  MoveToEx(dc, x + 10, y + 10, nullptr);
  LineTo(dc, x + kSize - 10, y + kSize - 10);
  MoveToEx(dc, x + kSize - 10, y + 10, nullptr);
  LineTo(dc, x + 10, y + kSize - 10);
}

void draw_warning(HDC dc, int x, int y) {
  {
    // The inner block ends before the glyph is drawn, which puts the caller's pen and brush back.
    Tools tools(dc, RGB(0, 0, 0), 1, kWarningYellow);
    // At (0, 0) the corners are (16, 1), (31, 30) and (1, 30).
    const POINT corners[] = {
        {x + kSize / 2, y + 1}, {x + kSize - 1, y + kSize - 2}, {x + 1, y + kSize - 2}};
    Polygon(dc, corners, 3);
  }
  // Three pixels lower than the centre, where the triangle is wide enough for the mark.
  draw_glyph(dc, x, y, u"!", RGB(0, 0, 0), 3);
}

}  // namespace

void draw_message_box_icon(HDC dc, MessageBoxIcon icon, int x, int y) {
  switch (icon) {
    case MessageBoxIcon::None: return;
    case MessageBoxIcon::Hand: draw_hand(dc, x, y); return;
    case MessageBoxIcon::Question:
      draw_disc(dc, x, y, kQuestionBlue);
      draw_glyph(dc, x, y, u"?", RGB(0xFF, 0xFF, 0xFF), 0);
      return;
    case MessageBoxIcon::Exclamation: draw_warning(dc, x, y); return;
    case MessageBoxIcon::Asterisk:
      draw_disc(dc, x, y, kQuestionBlue);
      draw_glyph(dc, x, y, u"i", RGB(0xFF, 0xFF, 0xFF), 0);
      return;
  }
}

}  // namespace ppc::controls
