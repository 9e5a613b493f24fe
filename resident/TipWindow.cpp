// The tip window: a small borderless box above the taskbar with a one-line text (battery or
// memory figures). It keeps its kind and its own copy of the text in its user-data slot, closes
// itself after four seconds or when it loses activation, and a tap on it opens the matching
// control panel page.
#include <cstdlib>

#include "Resident.h"
#include "resident/IconActions.h"

namespace {

constexpr UINT_PTR kTipTimer = 911;
constexpr UINT kTipLifeMs = 4000;
constexpr int kTipPoints = 9;
constexpr int kTaskbarGap = 27;

struct TipRecord {
  int kind;
  WCHAR* text;
};

TipRecord* RecordOf(HWND window) {
  return reinterpret_cast<TipRecord*>(GetWindowLongW(window, GWL_USERDATA));
}

HFONT CreateTipFont(HDC dc, LONG weight) {
  LOGFONTW font = {};
  font.lfHeight = -(kTipPoints * GetDeviceCaps(dc, LOGPIXELSY)) / 72;
  font.lfWeight = weight;
  font.lfCharSet = DEFAULT_CHARSET;
  font.lfQuality = CLEARTYPE_QUALITY;
  const WCHAR face[] = u"Tahoma";
  for (int i = 0; face[i]; ++i) font.lfFaceName[i] = face[i];
  return CreateFontIndirectW(&font);
}

void OnCreate(HWND window) {
  auto* record = static_cast<TipRecord*>(std::calloc(1, sizeof(TipRecord)));
  SetWindowLongW(window, GWL_USERDATA, reinterpret_cast<LONG_PTR>(record));
  SetTimer(window, kTipTimer, kTipLifeMs, nullptr);
}

void OnSetText(HWND window, WPARAM kind, const WCHAR* text) {
  TipRecord* record = RecordOf(window);
  if (!record) return;
  record->kind = static_cast<int>(kind);
  std::free(record->text);
  int length = 0;
  while (text && text[length]) ++length;
  record->text = static_cast<WCHAR*>(std::calloc(length + 1, sizeof(WCHAR)));
  if (!record->text) return;
  for (int i = 0; i < length; ++i) record->text[i] = text[i];

  // Sized for the bold text, placed centred above the taskbar.
  const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
  const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
  HDC dc = GetDC(nullptr);
  HFONT font = CreateTipFont(dc, FW_BOLD);
  HGDIOBJ old = SelectObject(dc, font);
  RECT size = {0, 0, screenWidth, 2048};
  DrawTextW(dc, record->text, -1, &size, DT_CALCRECT);
  SelectObject(dc, old);
  DeleteObject(font);
  ReleaseDC(nullptr, dc);
  const int width = size.right - size.left;
  const int height = size.bottom - size.top;
  SetWindowPos(window, nullptr, (screenWidth - width) / 2, screenHeight - height - kTaskbarGap,
               width, height, SWP_NOZORDER | SWP_NOREDRAW);
  // Moved without repainting: the box is painted when the window is next updated, which the
  // caller does right after showing it.
  InvalidateRect(window, nullptr, TRUE);
}

void OnPaint(HWND window) {
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(window, &paint);
  RECT client;
  GetClientRect(window, &client);
  FillRect(dc, &client, GetSysColorBrush(COLOR_INFOBK));
  HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_INFOBK) & 0x3F3F3F);
  HGDIOBJ oldPen = SelectObject(dc, pen);
  HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
  Rectangle(dc, client.left, client.top, client.right, client.bottom);
  SelectObject(dc, oldBrush);
  SelectObject(dc, oldPen);
  DeleteObject(pen);
  if (TipRecord* record = RecordOf(window); record && record->text) {
    HFONT font = CreateTipFont(dc, FW_NORMAL);
    HGDIOBJ oldFont = SelectObject(dc, font);
    SetTextColor(dc, GetSysColor(COLOR_INFOTEXT));
    SetBkMode(dc, TRANSPARENT);
    DrawTextW(dc, record->text, -1, &client, DT_CENTER | DT_VCENTER);
    SelectObject(dc, oldFont);
    DeleteObject(font);
  }
  EndPaint(window, &paint);
}

void OnTap(HWND window) {
  const TipRecord* record = RecordOf(window);
  const bool memory = record && record->kind == static_cast<int>(kTipMemory);
  StartProgram(u"\\Windows\\ctlpnl.exe", memory ? u"cplmain.cpl,4" : u"cplmain.cpl,3");
}

void OnDestroy(HWND window) {
  KillTimer(window, kTipTimer);
  if (TipRecord* record = RecordOf(window)) {
    std::free(record->text);
    std::free(record);
    SetWindowLongW(window, GWL_USERDATA, 0);
  }
}

}  // namespace

LRESULT TipWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE: OnCreate(window); return 0;
    case MSG_TIP_SET_TEXT:
      OnSetText(window, wParam, reinterpret_cast<const WCHAR*>(lParam));
      return 0;
    case WM_PAINT: OnPaint(window); return 0;
    case WM_LBUTTONDOWN: OnTap(window); return 0;
    case WM_TIMER: DestroyWindow(window); return 0;
    case WM_ACTIVATE:
      if (LOWORD(wParam) == WA_INACTIVE) DestroyWindow(window);
      return 0;
    case WM_DESTROY: OnDestroy(window); return 0;
    default: return DefWindowProcW(window, message, wParam, lParam);
  }
}
