/*
 * Small helpers that the control procedures share. The two parent functions send synchronously, so
 * the parent has handled the message by the time they return. The text helpers work on UTF-16
 * units and bound every copy by the caller's capacity. The drawing helpers put back what they
 * select into a device context before it is released or their own objects are deleted.
 */
#include "controls/CommonControl.h"

#include <algorithm>

#include "kernel/CaseFold.h"

namespace ppc::controls {

std::u16string window_text(HWND window) {
  // The extra unit makes room for the terminator; the resize then trims to the count
  // GetWindowTextW returns, which excludes it.
  std::u16string text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, u'\0');
  text.resize(
      static_cast<std::size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
  return text;
}

LRESULT notify_parent(HWND control, UINT code, NMHDR& header) {
  // The header is filled before the parent check, so it is complete even when nothing is sent.
  header.hwndFrom = control;
  header.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(control));
  header.code = code;
  HWND parent = GetParent(control);
  if (!parent) return 0;
  return SendMessageW(parent, WM_NOTIFY, header.idFrom, reinterpret_cast<LPARAM>(&header));
}

void command_parent(HWND control, WORD code) {
  HWND parent = GetParent(control);
  if (!parent) return;
  SendMessageW(parent, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(control), code),
               reinterpret_cast<LPARAM>(control));
}

int copy_text(std::u16string_view text, LPWSTR buffer, int capacity) {
  if (!buffer || capacity <= 0) return 0;
  // One unit is kept for the terminator: "hello" with capacity 4 becomes "hel" and returns 3.
  const std::size_t n = std::min(text.size(), static_cast<std::size_t>(capacity - 1));
  std::copy_n(text.data(), n, buffer);
  buffer[n] = u'\0';
  return static_cast<int>(n);
}

std::u16string text_from(LPCWSTR text) { return text ? std::u16string(text) : std::u16string(); }

int compare_folded(std::u16string_view a, std::u16string_view b) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    const char16_t x = kernel::fold_case(a[i]);
    const char16_t y = kernel::fold_case(b[i]);
    // The first differing folded unit decides; if there is none, the shorter text sorts first, so
    // "ab" precedes "abc".
    if (x != y) return x < y ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

bool starts_with_folded(std::u16string_view text, std::u16string_view prefix) {
  return text.size() >= prefix.size() &&
         kernel::equal_folded(text.substr(0, prefix.size()), prefix);
}

HFONT default_control_font() { return static_cast<HFONT>(GetStockObject(SYSTEM_FONT)); }

int font_line_height(HFONT font) {
  HDC dc = GetDC(nullptr);
  if (!dc) return 13;
  TEXTMETRICW metrics{};
  int height = 13;
  {
    // The inner scope restores the old font before ReleaseDC gives the context back.
    SelectedFont selected(dc, font);
    if (GetTextMetricsW(dc, &metrics)) height = metrics.tmHeight;
  }
  ReleaseDC(nullptr, dc);
  return height;
}

SelectedFont::SelectedFont(HDC dc, HFONT font)
    : dc_(dc), old_(SelectObject(dc, font ? font : default_control_font())) {}

SelectedFont::~SelectedFont() {
  if (old_) SelectObject(dc_, old_);
}

HBRUSH parent_colour_brush(HWND control, HDC dc, UINT message, int fallback) {
  HWND parent = GetParent(control);
  auto brush = reinterpret_cast<HBRUSH>(SendMessageW(parent ? parent : control, message,
                                                     reinterpret_cast<WPARAM>(dc),
                                                     reinterpret_cast<LPARAM>(control)));
  return brush ? brush : GetSysColorBrush(fallback);
}

void frame_rect(HDC dc, const RECT& r, COLORREF colour) {
  HPEN pen = CreatePen(PS_SOLID, 1, colour);
  HGDIOBJ old_pen = SelectObject(dc, pen);
  // The null brush leaves the interior unpainted. Rectangle excludes the right and bottom edges,
  // so the last row drawn is r.bottom - 1.
  HGDIOBJ old_brush = SelectObject(dc, GetStockObject(NULL_BRUSH));
  Rectangle(dc, r.left, r.top, r.right, r.bottom);
  // A pen cannot be deleted while selected, so the old objects go back first.
  SelectObject(dc, old_brush);
  SelectObject(dc, old_pen);
  DeleteObject(pen);
}

}  // namespace ppc::controls
