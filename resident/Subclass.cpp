// The window procedures this program puts on other programs' windows. Each replacement passes
// every message on to the procedure it replaced, found here by window.
#include "Resident.h"
#include "resident/Subclass.h"

namespace {

struct Replaced {
  HWND window;
  WNDPROC original;
  WNDPROC replacement;
};

// Replacements are made and undone on the GUI thread; the replacement procedures run on the
// other programs' threads and only read the table, so it is guarded.
CRITICAL_SECTION section;
LONG initialised = 0;

CRITICAL_SECTION* TableLock() {
  if (InterlockedCompareExchange(&initialised, 1, 0) == 0) InitializeCriticalSection(&section);
  return &section;
}

constexpr int kMaxReplaced = 32;
Replaced replaced[kMaxReplaced];
int replacedCount = 0;

}  // namespace

WNDPROC SubclassWindow(HWND window, WNDPROC replacement) {
  auto original = reinterpret_cast<WNDPROC>(
      SetWindowLongW(window, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(replacement)));
  if (!original) return nullptr;
  EnterCriticalSection(TableLock());
  int slot = -1;
  for (int i = 0; i < replacedCount; ++i)
    if (replaced[i].window == window) slot = i;
  if (slot < 0 && replacedCount < kMaxReplaced) slot = replacedCount++;
  if (slot >= 0) {
    // Subclassing a window twice keeps the first original: that is the one to put back.
    if (replaced[slot].window != window) replaced[slot].original = original;
    replaced[slot].window = window;
    replaced[slot].replacement = replacement;
  }
  LeaveCriticalSection(TableLock());
  return original;
}

LRESULT CallOriginalProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  WNDPROC original = nullptr;
  EnterCriticalSection(TableLock());
  for (int i = 0; i < replacedCount; ++i)
    if (replaced[i].window == window) original = replaced[i].original;
  LeaveCriticalSection(TableLock());
  if (!original) return DefWindowProcW(window, message, wParam, lParam);
  return CallWindowProcW(original, window, message, wParam, lParam);
}

void ReleaseSubclassTable() {
  if (InterlockedCompareExchange(&initialised, 0, 1) == 1) DeleteCriticalSection(&section);
}

void RestoreSubclassedWindows() {
  EnterCriticalSection(TableLock());
  for (int i = 0; i < replacedCount; ++i) {
    const Replaced entry = replaced[i];
    if (IsWindow(entry.window) &&
        reinterpret_cast<WNDPROC>(GetWindowLongW(entry.window, GWL_WNDPROC)) == entry.replacement)
      SetWindowLongW(entry.window, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(entry.original));
  }
  replacedCount = 0;
  LeaveCriticalSection(TableLock());
}
