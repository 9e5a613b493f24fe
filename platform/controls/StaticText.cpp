/*
 * Paints a text or icon control and answers its messages. Icon changes go through set_icon, which
 * calls release_icon before storing anything, and WM_DESTROY ends with release_icon too. Painting
 * gets its brush through the parent, then hands text to paint_static_text. That function and
 * static_text_height both take their flags from static_text_format, so text wraps the same way
 * when measured as when drawn.
 */
#include "controls/StaticText.h"

#include <string>

#include "controls/CommonControl.h"
#include "ppc/controls.h"
#include "ppc/dialogbox.h"

namespace ppc::controls {

namespace {

DWORD style_of(HWND window) { return static_cast<DWORD>(GetWindowLongW(window, GWL_STYLE)); }
// The type is a number in the style's low bits, not a set of flags, so it is masked out and
// compared whole.
bool is_icon(HWND window) { return (style_of(window) & SS_TYPEMASK) == SS_ICON; }

void paint(HWND window) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(window, &ps);
  if (!dc) return;
  RECT client{};
  GetClientRect(window, &client);
  auto font = reinterpret_cast<HFONT>(GetWindowLongW(window, kStaticFontSlot));
  // Without a font in the slot the DC keeps the one it came with, and `old_font` stays null, so
  // nothing is put back below.
  HGDIOBJ old_font = font ? SelectObject(dc, font) : nullptr;
  HBRUSH brush = parent_colour_brush(window, dc, WM_CTLCOLORSTATIC, COLOR_STATIC);
  if (is_icon(window)) {
    FillRect(dc, &client, brush);
    if (auto icon = reinterpret_cast<HICON>(GetWindowLongW(window, kStaticIconSlot)))
      DrawIconEx(dc, 0, 0, icon, 0, 0, 0, nullptr, DI_NORMAL);
  } else {
    // Set after the parent has coloured the DC, so a disabled control is grey whatever text colour
    // the parent chose.
    if (!IsWindowEnabled(window)) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    paint_static_text(dc, client, window_text(window), style_of(window), brush);
  }
  if (old_font) SelectObject(dc, old_font);
  EndPaint(window, &ps);
}

void release_icon(HWND window) {
  auto icon = reinterpret_cast<HICON>(GetWindowLongW(window, kStaticIconSlot));
  // Only an icon the control owns is destroyed. Clearing both slots afterwards means a second call
  // finds nothing to free.
  if (icon && GetWindowLongW(window, kStaticOwnsIconSlot)) DestroyIcon(icon);
  SetWindowLongW(window, kStaticIconSlot, 0);
  SetWindowLongW(window, kStaticOwnsIconSlot, 0);
}

// Returns the icon shown before.
HICON set_icon(HWND window, HICON icon, bool owned) {
  auto before = reinterpret_cast<HICON>(GetWindowLongW(window, kStaticIconSlot));
  // Read now because release_icon zeroes this slot and the return value still depends on it.
  const bool owned_before = GetWindowLongW(window, kStaticOwnsIconSlot) != 0;
  if (before == icon && owned_before == owned) return before;
  // Has to come before the new values are stored: release_icon clears both slots and would wipe
  // them.
  release_icon(window);
  SetWindowLongW(window, kStaticIconSlot, reinterpret_cast<LONG_PTR>(icon));
  SetWindowLongW(window, kStaticOwnsIconSlot, owned ? 1 : 0);
  InvalidateRect(window, nullptr, FALSE);
  // An icon the control loaded itself is gone now; the caller cannot be handed it.
  return owned_before ? nullptr : before;
}

// A template's icon comes as the text "\xFFFF id": load it from the module.
void on_create(HWND window, const CREATESTRUCTW* create) {
  if (!create || !create->lpszName || create->lpszName[0] != u'\xFFFF') return;
  const WORD id = create->lpszName[1];
  // Replaces the marker text before the checks below, so this happens for styles other than
  // SS_ICON too.
  DefWindowProcW(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(u""));
  if (!is_icon(window) || id == 0) return;
  auto icon = reinterpret_cast<HICON>(
      LoadImageW(create->hInstance, MAKEINTRESOURCE(id), IMAGE_ICON, 0, 0, LR_DEFAULTCOLOR));
  // A failed load leaves the control without an icon but does not stop its creation: WM_CREATE
  // returns 0 either way.
  if (icon) set_icon(window, icon, true);
}

}  // namespace

UINT static_text_format(DWORD style) {
  UINT format = DT_EXPANDTABS;
  switch (style & SS_TYPEMASK) {
    case SS_CENTER: format |= DT_CENTER | DT_WORDBREAK; break;
    case SS_RIGHT: format |= DT_RIGHT | DT_WORDBREAK; break;
    case SS_LEFTNOWORDWRAP: format |= DT_LEFT | DT_SINGLELINE; break;
    default: format |= DT_LEFT | DT_WORDBREAK; break;
  }
  // DT_VCENTER works only with DT_SINGLELINE, so wrapping is given up: SS_CENTER with
  // SS_CENTERIMAGE ends as centred both ways on one line.
  if (style & SS_CENTERIMAGE) format = (format & ~DT_WORDBREAK) | DT_SINGLELINE | DT_VCENTER;
  if (style & SS_NOPREFIX) format |= DT_NOPREFIX;
  return format;
}

void paint_static_text(HDC dc, const RECT& rect, std::u16string_view text, DWORD style,
                       HBRUSH background) {
  if (background) FillRect(dc, &rect, background);
  RECT area = rect;
  // Transparent mode keeps the glyph cells from covering the background just filled; the old mode
  // is restored because the DC is the caller's.
  const int old_mode = SetBkMode(dc, TRANSPARENT);
  DrawTextW(dc, text.data(), static_cast<int>(text.size()), &area, static_text_format(style));
  SetBkMode(dc, old_mode);
}

int static_text_height(std::u16string_view text, int width, DWORD style) {
  HDC dc = GetDC(nullptr);
  if (!dc) return 0;
  // DT_CALCRECT draws nothing and moves `bottom` down to fit the text, so three wrapped lines of
  // 16 pixels give 48. Without a screen DC the answer is 0.
  RECT area{0, 0, width, 0};
  DrawTextW(dc, text.data(), static_cast<int>(text.size()), &area,
            static_text_format(style) | DT_CALCRECT);
  ReleaseDC(nullptr, dc);
  return area.bottom - area.top;
}

LRESULT static_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_CREATE: on_create(window, reinterpret_cast<const CREATESTRUCTW*>(lparam)); return 0;
    case WM_DESTROY: release_icon(window); return 0;
    case WM_PAINT: paint(window); return 0;
    case WM_SETFONT:
      SetWindowLongW(window, kStaticFontSlot, static_cast<LONG_PTR>(wparam));
      if (lparam) InvalidateRect(window, nullptr, FALSE);
      return 0;
    case WM_GETFONT: return GetWindowLongW(window, kStaticFontSlot);
    case WM_GETDLGCODE: return DLGC_STATIC;
    // STM_SETICON carries the icon in `wparam`, STM_SETIMAGE in `lparam`. Both pass `owned` as
    // false, so the program stays responsible for destroying it.
    case STM_SETICON:
      return reinterpret_cast<LRESULT>(set_icon(window, reinterpret_cast<HICON>(wparam), false));
    case STM_GETICON: return GetWindowLongW(window, kStaticIconSlot);
    case STM_SETIMAGE:
      if (wparam != IMAGE_ICON) return 0;
      return reinterpret_cast<LRESULT>(set_icon(window, reinterpret_cast<HICON>(lparam), false));
    case STM_GETIMAGE: return wparam == IMAGE_ICON ? GetWindowLongW(window, kStaticIconSlot) : 0;
    case WM_ERASEBKGND: return 1;  // the paint fills the background itself
    case WM_SETTEXT: {
      // The default procedure stores the text first; the repaint then reads the new one.
      const LRESULT done = DefWindowProcW(window, message, wparam, lparam);
      InvalidateRect(window, nullptr, FALSE);
      return done;
    }
    case WM_ENABLE: InvalidateRect(window, nullptr, FALSE); return 0;
    case WM_LBUTTONDOWN:
      if (static_cast<DWORD>(GetWindowLongW(window, GWL_STYLE)) & SS_NOTIFY) {
        if (HWND parent = GetParent(window))
          SendMessageW(parent, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(window), STN_CLICKED),
                       reinterpret_cast<LPARAM>(window));
      }
      return 0;
    default: return DefWindowProcW(window, message, wparam, lparam);
  }
}

}  // namespace ppc::controls
