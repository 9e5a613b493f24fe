// The tip window: a small box above the taskbar with a one-line text (battery or memory).
// It keeps its kind and its own copy of the text in its user-data slot.
// NOTE: sizing, painting and closing itself come with the notification icons.
#include <cstdlib>

#include "Resident.h"

namespace {

struct TipRecord {
  int kind;
  WCHAR* text;
};

TipRecord* RecordOf(HWND window) {
  return reinterpret_cast<TipRecord*>(GetWindowLongW(window, GWL_USERDATA));
}

void OnSetText(HWND window, WPARAM kind, const WCHAR* text) {
  TipRecord* record = RecordOf(window);
  if (!record) {
    record = static_cast<TipRecord*>(std::calloc(1, sizeof(TipRecord)));
    if (!record) return;
    SetWindowLongW(window, GWL_USERDATA, reinterpret_cast<LONG_PTR>(record));
  }
  std::free(record->text);
  record->text = nullptr;
  record->kind = static_cast<int>(kind);
  int length = 0;
  while (text && text[length]) ++length;
  record->text = static_cast<WCHAR*>(std::calloc(length + 1, sizeof(WCHAR)));
  if (record->text)
    for (int i = 0; i < length; ++i) record->text[i] = text[i];
}

void OnDestroy(HWND window) {
  if (TipRecord* record = RecordOf(window)) {
    std::free(record->text);
    std::free(record);
    SetWindowLongW(window, GWL_USERDATA, 0);
  }
}

}  // namespace

LRESULT TipWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case MSG_TIP_SET_TEXT: OnSetText(window, wParam, reinterpret_cast<const WCHAR*>(lParam)); return 0;
    case WM_DESTROY: OnDestroy(window); return 0;
    default: return DefWindowProcW(window, message, wParam, lParam);
  }
}
