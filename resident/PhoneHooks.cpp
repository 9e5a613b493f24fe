// The phone and messenger window hooks, and the vibrate pulse.
// NOTE: the phone window's hooks (call events, forwarding changes) are not built yet: the hook
// thread ends without hooking, so the status tick stays at 2 s.
#include "Resident.h"
#include "ppc/nled.h"
#include "resident/MainHandlers.h"
#include "resident/Subclass.h"

namespace {

constexpr UINT kMessengerSignInCommand = 204;
constexpr UINT kMessengerSignedIn = 1029;
constexpr UINT kMessengerSignedOut = 1030;
constexpr UINT kVibratorLed = 1;
constexpr DWORD kPulseMs = 1500;

void SetVibrator(bool on) {
  NLED_SETTINGS_INFO settings = {};
  settings.LedNum = kVibratorLed;
  settings.OffOnBlink = on ? 1 : 0;
  NLedSetDevice(NLED_SETTINGS_INFO_ID, &settings);
}

// Switches the vibrator off when it goes out of scope, so that a pulse cut short (the program
// ending during the sleep unwinds this thread) never leaves it running.
struct VibratorOff {
  ~VibratorOff() { SetVibrator(false); }
};

}  // namespace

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

void VibratePulse() {
  VibratorOff off;
  SetVibrator(true);
  Sleep(kPulseMs);
}

LRESULT MessengerWindowHook(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COMMAND && LOWORD(wParam) == kMessengerSignInCommand) {
    if (!messengerSignInPending.load()) {
      messengerSignInPending = true;
    } else {
      messengerSignInPending = false;
      messengerConnected = false;
    }
  } else if (message == kMessengerSignedIn) {
    messengerConnected = true;
    messengerSignInPending = false;
  } else if (message == kMessengerSignedOut) {
    messengerSignInPending = false;
    messengerConnected = false;
  }
  return CallOriginalProc(window, message, wParam, lParam);
}
