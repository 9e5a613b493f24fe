// Painting the item: the tab bar, the "Main" page's rows, bars and icons, and the shortcut row.
// Fonts, pens, bitmaps and the fixed icons live only for one paint; the shortcut icons are the
// ones LoadShortcutIcons keeps.
#include <cstdio>

#include "MobratodayIds.h"
#include "ppc/resources.h"
#include "profiles/KivoRegistry.h"
#include "shortcuts/ShortcutList.h"
#include "today/Today.h"

namespace {

// Paints the whole item from the values in today and measures nothing but text. PaintTodayItem
// asks the host for its colours, draws highlight, tabs and date, then hands the DC to one of the
// two page painters. Positions are fixed pixels that the tap zones repeat, and today.tabWidth,
// measured in the first paint, is shared with them. Each GDI object is deselected before it is
// deleted. Bar, text and digit helpers tolerate resources that fail to load.
constexpr COLORREF kMagenta = RGB(255, 0, 255);
constexpr COLORREF kWhite = RGB(255, 255, 255);

// A negative height asks for the height of the characters without the internal leading, which is
// why the callers pass -11 or -9. The caller owns the font.
HFONT MakeFont(int height, int weight, BYTE quality) {
  LOGFONTW font = {};
  font.lfHeight = height;
  font.lfWeight = weight;
  font.lfCharSet = 1;
  font.lfQuality = quality;
  font.lfPitchAndFamily = 0x20;
  CopyString(font.lfFaceName, LF_FACESIZE, u"Tahoma");
  return CreateFontIndirectW(&font);
}

void DrawResourceIcon(HDC dc, int x, int y, UINT id) {
  HICON icon = LoadIconW(today.moduleInstance, MAKEINTRESOURCE(id));
  if (!icon) return;
  DrawIconEx(dc, x, y, icon, 0, 0, 0, nullptr, DI_NORMAL);
  DestroyIcon(icon);
}

// DT_SINGLELINE is what makes the callers' DT_VCENTER and DT_BOTTOM work; DT_NOPREFIX keeps an
// ampersand in a name from turning into an underline.
void DrawText(HDC dc, const WCHAR* text, int left, int top, int right, int bottom, UINT format) {
  RECT rect = {left, top, right, bottom};
  DrawTextW(dc, text, -1, &rect, format | DT_SINGLELINE | DT_NOPREFIX);
}

// Copies character by character, which suits the digits and units printed here. The capacity
// includes the final zero, so longer text is cut at capacity - 1.
void Widen(const char* narrow, WCHAR* wide, int capacity) {
  int i = 0;
  for (; i < capacity - 1 && narrow[i]; ++i) wide[i] = static_cast<WCHAR>(narrow[i]);
  wide[i] = 0;
}

// The frame is 29 by 13 with a border of 2, which leaves 25 by 9 for the fill. At 50 percent 12 of
// the 25 columns are drawn, cut from the left of the fill bitmap. Below 4 percent the frame stays
// empty.
void DrawBar(HDC dc, int top, int percent) {
  if (HBITMAP frame = LoadBitmapW(today.moduleInstance, MAKEINTRESOURCE(kBitmapBarFrame))) {
    TransparentImage(dc, 23, top, 29, 13, frame, 0, 0, 29, 13, kMagenta);
    DeleteObject(frame);
  }
  const int columns = BarFillColumns(percent);
  if (columns <= 0) return;
  if (HBITMAP fill = LoadBitmapW(today.moduleInstance, MAKEINTRESOURCE(BarFillBitmap(percent)))) {
    TransparentImage(dc, 25, top + 2, columns, 9, fill, 0, 0, columns, 9, kWhite);
    DeleteObject(fill);
  }
}

void PaintMainPage(HDC dc, int width) {
  HFONT bold = MakeFont(-today.fontHeight, 700, 0);
  HGDIOBJ previous = SelectObject(dc, bold);
  WCHAR text[kStatusTextLength];
  CopyString(text, kStatusTextLength, today.shownOperator);
  // Keeps the operator's name clear of the icons on its left: an item 240 wide leaves it 76
  // pixels.
  TruncateWithEllipsis(dc, text, width - 164);
  DrawText(dc, text, 2, 22, width - 2, 38, DT_RIGHT | DT_VCENTER);
  CopyString(text, kStatusTextLength, today.shownPhoneProfile);
  TruncateWithEllipsis(dc, text, width - 176);
  DrawText(dc, text, 2, 42, width - 2, 58, DT_RIGHT | DT_VCENTER);

  DrawBar(dc, 24, today.batteryPercent);
  DrawBar(dc, 44, today.memoryPercent);
  DrawResourceIcon(dc, 2, 21, kIconBattery);
  DrawResourceIcon(dc, 2, 41, kIconMemory);

  // On external power the plug takes the place of the percentage; the bar behind it still shows
  // the charge.
  if (today.externalPowerShown) {
    DrawResourceIcon(dc, 29, 28, kIconPowerPlug);
  } else {
    char narrow[16];
    std::snprintf(narrow, sizeof narrow, "%d%%", today.batteryPercent);
    WCHAR digits[16];
    Widen(narrow, digits, 16);
    DrawDigitText(dc, 25, 27, 25, digits);
  }
  WCHAR memoryText[32];
  FormatMemoryText(memoryText);
  DrawDigitText(dc, 25, 47, 25, memoryText);

  DrawResourceIcon(dc, 54, 22, today.alarmShown ? kIconAlarmSet : kIconAlarmOff);
  DrawResourceIcon(dc, 88, 22, kIconRotation);
  DrawResourceIcon(dc, 110, 22, kIconPhone);
  // The old font goes back first, since a font still selected into a DC must not be deleted.
  SelectObject(dc, previous);
  DeleteObject(bold);

  // The index 255 has an icon of its own and no name below it, so it is handled before the
  // forwarding flags are looked at.
  if (today.divertIndex == 255) {
    DrawResourceIcon(dc, 144, 22, kIconDivertUnknown);
    return;
  }
  if (!today.forwardShown && today.noConditionalNumbers) return;
  DrawResourceIcon(dc, 144, 22, today.forwardShown ? kIconForwardOn : kIconDivertConditional);
  HFONT small = MakeFont(-9, 700, 5);
  previous = SelectObject(dc, small);
  CopyString(text, kStatusTextLength, today.freshDivertName);
  // The name must fit the 34 pixels from 142 to 176, the column around the icon.
  TruncateWithEllipsis(dc, text, 34);
  DrawText(dc, text, 142, 0, 176, 60, DT_RIGHT | DT_BOTTOM);
  SelectObject(dc, previous);
  DeleteObject(small);
}

void PaintApplicationsPage(HDC dc, int width, COLORREF lineColour) {
  const int visible = RowVisible(width);
  bool arrow = false;
  if (today.scrollFirst > 0) {
    DrawResourceIcon(dc, width - 18, 22, kIconScrollUp);
    arrow = true;
  }
  // Compares against the whole list: from shortcut 2 with 6 visible, a list of 10 has more to
  // show, a list of 8 does not.
  if (today.scrollFirst + visible < shortcutList.count) {
    DrawResourceIcon(dc, width - 18, 42, kIconScrollDown);
    arrow = true;
  }
  // The dashed line parts the arrows from the icons, so it is drawn only if there is an arrow.
  if (arrow) {
    HPEN dashed = CreatePen(PS_DASH, 1, lineColour);
    HGDIOBJ previous = SelectObject(dc, dashed);
    MoveToEx(dc, width - 20, 20, nullptr);
    LineTo(dc, width - 20, 60);
    SelectObject(dc, previous);
    DeleteObject(dashed);
  }
  for (int k = 0; k < today.iconCount && k < kMaxRowIcons; ++k) {
    // An empty slot keeps its place, so the following icons do not move up and positions still
    // match the slot numbers.
    if (!today.icons[k]) continue;
    if (today.largeIcons) {
      // The icon's right edge must stay left of the arrow column at width - 20. For 240 pixels,
      // slot 5 ends at 206 and is drawn; slot 6 would end at 240 and stops the loop.
      if (36 + 34 * k >= width - 20) break;
      DrawIconEx(dc, 4 + 34 * k, 22, today.icons[k], 0, 0, 0, nullptr, DI_NORMAL);
    } else {
      // Small icons fill two rows column by column: slot 5 is column 2, row 1, drawn at x 44, y
      // 42. An item 240 wide has room for columns 0 to 9.
      const int column = k / 2, row = k % 2;
      if (20 + 20 * column >= width - 20) break;
      DrawIconEx(dc, 4 + 20 * column, 22 + 20 * row, today.icons[k], 16, 16, 0, nullptr, DI_NORMAL);
    }
  }
}

}  // namespace

// Each column stands for 4 percent, rounded down: 99 gives 24 and 100 gives 25. Values out of
// range are clamped, so a reading above 100 or below 0 cannot ask for columns the bitmap lacks.
int BarFillColumns(int percent) {
  int columns = percent / 4;
  if (columns < 0) columns = 0;
  if (columns > 25) columns = 25;  // the fill bitmaps are 25 pixels wide
  return columns;
}

// The limits belong to the lower colour: 20 is yellow and 21 green, 10 is red and 11 yellow.
UINT BarFillBitmap(int percent) {
  if (percent > 20) return kBitmapFillGreen;
  if (percent > 10) return kBitmapFillYellow;
  return kBitmapFillRed;
}

// Shows a percentage or an amount, as today.showAmount says. 134217728 bytes become 128.0M and
// 1536 become 1.5K. The comparisons are strict, so exactly 1048576 is still written as 1024.0K.
void FormatMemoryText(WCHAR (&text)[32]) {
  char narrow[32];
  if (!today.showAmount)
    std::snprintf(narrow, sizeof narrow, "%d%%", today.memoryPercent);
  else if (today.availBytes > 1048576)
    std::snprintf(narrow, sizeof narrow, "%0.1fM", today.availBytes / 1048576.0);
  else if (today.availBytes > 1024)
    std::snprintf(narrow, sizeof narrow, "%0.1fK", today.availBytes / 1024.0);
  else
    std::snprintf(narrow, sizeof narrow, "%u", static_cast<unsigned>(today.availBytes));
  Widen(narrow, text, 32);
}

void TruncateWithEllipsis(HDC dc, WCHAR* text, int maxWidth) {
  int length = 0;
  while (text[length]) ++length;
  SIZE size = {};
  GetTextExtentPoint32W(dc, text, length, &size);
  // Each round makes the text one character shorter, with the ellipsis in its last place: "Phone"
  // becomes "Pho…", then "Ph…". It never grows, so the buffer is always large enough. It stops at
  // one character even if that is still too wide.
  while (size.cx > maxWidth && length > 1) {
    text[length - 2] = u'\u2026';
    text[--length] = 0;
    GetTextExtentPoint32W(dc, text, length, &size);
  }
}

void DrawDigitText(HDC dc, int x, int y, int width, const WCHAR* text) {
  int textWidth = 0;
  // The width is summed first so the text can be centred: "85%" takes 15 pixels and starts 5 to
  // the right of x in a space of 25, while "128.0M" takes 28 and starts 1 to the left. These
  // advances must equal those used when drawing.
  for (const WCHAR* c = text; *c; ++c) textWidth += *c == u'.' ? 2 : *c == u'M' ? 6 : 5;
  int at = x + (width - textWidth) / 2;
  HBITMAP strip = LoadBitmapW(today.moduleInstance, MAKEINTRESOURCE(kBitmapDigits));
  auto glyph = [&](int offset, int advance) {
    // Without the strip the position still advances, so a decimal point lands where it should.
    if (strip) TransparentImage(dc, at, y, 5, 7, strip, offset, 0, 5, 7, kMagenta);
    at += advance;
  };
  for (const WCHAR* c = text; *c; ++c) {
    if (*c >= u'0' && *c <= u'9')
      glyph(5 * (*c - u'0'), 5);
    else if (*c == u'%')
      glyph(50, 5);
    else if (*c == u'K')
      glyph(60, 5);
    else if (*c == u'M')
      glyph(55, 6);
    else if (*c == u'.') {
      // The strip is not used for the point; it is one pixel on the bottom row of the 7-pixel
      // glyphs.
      SetPixel(dc, at, y + 6, RGB(0, 0, 0));
      at += 2;
    }
  }
  if (strip) DeleteObject(strip);
}

void PaintTodayItem(HWND window) {
  HWND host = GetParent(window);
  const COLORREF textColour =
      static_cast<COLORREF>(SendMessageW(host, TODAYM_GETCOLOR, TODAYCOLOR_TEXT, 0));
  const COLORREF lineColour =
      static_cast<COLORREF>(SendMessageW(host, TODAYM_GETCOLOR, TODAYCOLOR_LINE, 0));
  PAINTSTRUCT paint = {};
  HDC dc = BeginPaint(window, &paint);
  if (!dc) return;
  SetBkMode(dc, TRANSPARENT);
  RECT client = {};
  GetClientRect(window, &client);
  const int width = client.right;

  // Filled before anything else is drawn, so icons and text stay visible on top of the highlight.
  if (today.pressed)
    FillRect(dc, &today.pressedRect,
             GetSysColorBrush(
                 static_cast<int>(COLOR_HIGHLIGHT | static_cast<int>(SYS_COLOR_INDEX_FLAG))));
  DrawResourceIcon(dc, 2, 2, kIconOptions);

  HFONT normal = MakeFont(-today.fontHeight, 400, 0);
  HGDIOBJ previousFont = SelectObject(dc, normal);
  // Measured once per load with the font just selected, as the text's width depends on it; 10
  // pixels are added as margin. Both tabs get this width, taken from the longer label.
  if (today.tabWidth == -1) {
    RECT measured = client;
    DrawTextW(dc, u"Applications", -1, &measured, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
    today.tabWidth = measured.right - measured.left + 10;
  }
  const int m = today.tabWidth;
  const bool main = today.view == kPageMain;

  HPEN line = CreatePen(PS_SOLID, 1, lineColour);
  HGDIOBJ previousPen = SelectObject(dc, line);
  MoveToEx(dc, 0, 20, nullptr);
  // The line under the tabs has a gap below the active one, which joins it to its page. With tabs
  // 70 wide the gap runs from 20 to 90 for "Main" and from 90 to 160 for "Applications".
  LineTo(dc, main ? 20 : m + 20, 20);
  MoveToEx(dc, main ? m + 20 : 2 * m + 20, 20, nullptr);
  LineTo(dc, width, 20);
  for (int k = 0; k < 2; ++k) {
    const int left = 20 + k * m;
    // Open at the bottom with its upper corners cut by 2 pixels; the second tab starts on the
    // right edge of the first, so they share one line.
    const POINT outline[] = {{left, 20},        {left, 4},     {left + 2, 2},
                             {left + m - 2, 2}, {left + m, 4}, {left + m, 20}};
    Polyline(dc, outline, 6);
  }
  SelectObject(dc, previousPen);
  DeleteObject(line);

  SetTextColor(dc, textColour);
  DrawText(dc, u"Main", 22, 2, m + 18, 18, DT_CENTER | DT_VCENTER);
  DrawText(dc, u"Applications", m + 22, 2, 2 * m + 18, 18, DT_CENTER | DT_VCENTER);
  if (today.showDate) {
    WCHAR date[64];
    if (FormatTodayDate(date, 64))
      DrawText(dc, date, 2 * m + 22, 2, width - 2, 18, DT_RIGHT | DT_VCENTER);
  }
  SelectObject(dc, previousFont);
  DeleteObject(normal);

  if (main)
    PaintMainPage(dc, width);
  else
    PaintApplicationsPage(dc, width, lineColour);
  EndPaint(window, &paint);
}
