// The phone and messenger window hooks.
// NOTE: the hooks themselves (call events, forwarding changes, the vibrate pulse) come with the
// hooks; until then the hook thread ends without hooking, so the status tick stays at 2 s.
#include "Resident.h"
#include "resident/MainHandlers.h"
#include "resident/Subclass.h"

DWORD HookThread(LPVOID) { return 0; }

void UnhookPhoneWindow() {
  if (!phoneWindowProc.load() || !phoneHooked.load()) return;
  HWND phone = FindWindowW(u"MSCprog", nullptr);
  if (!phone) return;
  HWND child = GetWindow(phone, GW_CHILD);
  if (child && phoneChildProc.load()) {
    SetWindowLongW(child, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(phoneChildProc.load()));
    phoneChildProc = nullptr;
  }
  SetWindowLongW(phone, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(phoneWindowProc.load()));
  phoneWindowProc = nullptr;
}

void VibratePulse() {}

LRESULT MessengerWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return CallOriginalProc(window, message, wParam, lParam);
}
