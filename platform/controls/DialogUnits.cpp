#include "controls/DialogUnits.h"

#include <algorithm>

#include "controls/DialogWindow.h"
#include "ppc/dialogbox.h"

namespace ppc::controls {

namespace {

// a * b / c rounded half away from zero, as the platform's MulDiv does.
int scale(int a, int b, int c) {
  if (c == 0) return 0;
  const long long product = static_cast<long long>(a) * b;
  const long long half = c / 2;
  return static_cast<int>(product >= 0 ? (product + half) / c : (product - half) / c);
}

constexpr char16_t kAlphabet[] = u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

DialogBaseUnits measure(HFONT font) {
  DialogBaseUnits units{4, 8};
  HDC dc = GetDC(nullptr);
  if (!dc) return units;
  HGDIOBJ old = font ? SelectObject(dc, font) : nullptr;
  TEXTMETRICW metrics{};
  SIZE extent{};
  if (GetTextMetricsW(dc, &metrics) && GetTextExtentPoint32W(dc, kAlphabet, 52, &extent)) {
    units.width = static_cast<int>((extent.cx / 26 + 1) / 2);
    units.height = static_cast<int>(metrics.tmHeight);
  }
  if (old) SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  return units;
}

}  // namespace

int DialogBaseUnits::x_pixels(int units) const { return scale(units, width, 4); }
int DialogBaseUnits::y_pixels(int units) const { return scale(units, height, 8); }

RECT DialogBaseUnits::to_pixels(const res::DialogUnitRect& r) const {
  // Each of the four numbers is converted on its own, as the platform does.
  const int left = x_pixels(r.x);
  const int top = y_pixels(r.y);
  return {left, top, left + x_pixels(r.cx), top + y_pixels(r.cy)};
}

HFONT create_dialog_font(const std::u16string& face, int points) {
  HDC screen = GetDC(nullptr);
  const int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSY) : 96;
  if (screen) ReleaseDC(nullptr, screen);
  LOGFONTW font{};
  // Whole pixels, the fraction dropped: 8 points make 10 pixels. With the handset's stand-in
  // for Tahoma this gives the base units the handset's own Tahoma has (6 x 13 at 8 points), so
  // a template laid out for the 240-pixel screen fits it.
  font.lfHeight = -(points * dpi / 72);
  font.lfWeight = FW_NORMAL;
  font.lfCharSet = DEFAULT_CHARSET;
  face.copy(font.lfFaceName, std::min<std::size_t>(face.size(), LF_FACESIZE - 1));
  return CreateFontIndirectW(&font);
}

DialogBaseUnits base_units_of(HFONT font) { return measure(font); }

DialogBaseUnits default_base_units() { return measure(nullptr); }

}  // namespace ppc::controls

BOOL MapDialogRect(HWND dialog, LPRECT rect) {
  using namespace ppc::controls;
  const auto stored = dialog_value(dialog, kDialogBaseUnitsSlot);
  if (!stored || !rect) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  DialogBaseUnits units{LOWORD(*stored), HIWORD(*stored)};
  if (units.width == 0) units = default_base_units();
  rect->left = units.x_pixels(rect->left);
  rect->right = units.x_pixels(rect->right);
  rect->top = units.y_pixels(rect->top);
  rect->bottom = units.y_pixels(rect->bottom);
  return TRUE;
}

LONG GetDialogBaseUnits() {
  const auto units = ppc::controls::default_base_units();
  return MAKELONG(units.width, units.height);
}
