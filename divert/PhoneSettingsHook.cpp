// The hook on the system's call-forwarding page.
// NOTE: its handling of the page's commands comes with the divert edit dialog; until then it
// only passes every message on.
#include "resident/MainHandlers.h"
#include "resident/Subclass.h"

LRESULT PhoneSettingsDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return CallOriginalProc(window, message, wParam, lParam);
}
