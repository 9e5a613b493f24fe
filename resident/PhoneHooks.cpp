// The phone and messenger window hooks, and the vibrate pulse.
//
// The phone program tells its own windows about calls and the network: timers on its window
// while a call runs, updates to its first child while the call screen changes, and messages
// when the radio is ready or forwarding changed. The program learns of all that by replacing
// the procedures of those two windows. The replacements run on the phone program's thread: they
// touch only atomic words and reach the main window by posting, and pass every message on
// unchanged.
#include "Resident.h"
#include "ppc/nled.h"
#include "profiles/WindowNames.h"
#include "resident/IconActions.h"
#include "resident/MainHandlers.h"
#include "resident/SettingsStore.h"
#include "resident/Subclass.h"

namespace {

// What the phone program sends its window.
constexpr UINT kPhoneRadioReady = 32775;        // the radio came up (more than once at boot)
constexpr UINT kPhoneForwardingReport = 32777;  // the network reported a forwarding change
constexpr UINT kPhoneServiceReport = 32793;     // ... or a supplementary-service change
constexpr UINT kPhoneChildUpdate = 1026;        // to the first child: the call screen changes
constexpr WPARAM kForwardingOn = 1;
constexpr WPARAM kForwardingOff = 2;
// The phone window's call timers.
constexpr UINT_PTR kTimerCallUp = 1;
constexpr UINT_PTR kTimerCallEnded = 4;
constexpr UINT_PTR kTimerAnswered = 5;
constexpr UINT_PTR kTimerAfterCall = 10;
// Child updates of a call are counted modulo this.
constexpr int kChildCountModulo = 4;
// Fewer updates than this mean the call never got far: the line is looked at again.
constexpr int kShortCallUpdates = 3;

constexpr DWORD kPollMs = 1000;
constexpr int kClassNameLength = 256;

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

// Passes a message on to the procedure `hook` replaced. The saved procedure is cleared once it
// has been put back at exit; a message that entered the hook just before that goes on to the
// window's procedure as it is now, which is then the saved one.
LRESULT PassOn(const std::atomic<WNDPROC>& saved, WNDPROC hook, HWND window, UINT message,
               WPARAM wParam, LPARAM lParam) {
  WNDPROC next = saved.load();
  if (!next) {
    auto current = reinterpret_cast<WNDPROC>(GetWindowLongW(window, GWL_WNDPROC));
    if (current != hook) next = current;
  }
  if (!next) return DefWindowProcW(window, message, wParam, lParam);
  return CallWindowProcW(next, window, message, wParam, lParam);
}

void PostToMain(UINT message, WPARAM wParam) { PostMessageW(mainWindow, message, wParam, 0); }

// --- The phone window's messages ---------------------------------------------------------------

// lParam 1 marks the program's own divert request, which keeps the selected divert profile; a
// change made anywhere else leaves the selection no longer true. A change confirmed on the
// system's forwarding page was matched to a profile by the page's hook just before, and that
// match stands.
void OnForwardingChanged(WPARAM state, LPARAM fromDivertEngine) {
  const bool matched = fromDivertEngine != 0 || forwardingPageConfirming.load();
  if (state == kForwardingOff) {
    if (!matched) currentDivertProfile = -1;
    callForwardActive = false;
  } else if (state == kForwardingOn) {
    if (!enableDivertProfiles.load() || !matched) currentDivertProfile = -1;
    callForwardActive = true;
  } else {
    return;
  }
  SaveSettings();
}

// The radio reports ready more than once while the phone starts; the forwarding state is worth
// reading only from the second report on, and only once.
void OnRadioReady() {
  if (!forwardQueryPending.load()) return;
  if (!enableDivertProfiles.load()) {
    forwardQueryPending = false;
    return;
  }
  if (readyEventCount.fetch_add(1) >= 1 && forwardQueryPending.exchange(false))
    PostToMain(MSG_REFRESH_LINE_STATUS, 1);
}

void OnNetworkReport() {
  if (!enableDivertProfiles.load()) {
    forwardQueryPending = false;
    return;
  }
  PostToMain(MSG_REFRESH_LINE_STATUS, forwardQueryPending.exchange(false) ? 1 : 0);
}

bool MessengerToSignInAgain() {
  return messengerConnectedBeforeCall.load() && !messengerConnected.load() &&
         MessengerPasswordStored() && IsWindow(messengerWindow.load()) && messengerAfterCall.load();
}

void OnPhoneTimer(UINT_PTR timer) {
  switch (timer) {
    case kTimerCallUp:
      if (!inCall.load()) messengerConnectedBeforeCall = messengerConnected.load();
      inCall = true;
      break;
    case kTimerCallEnded:
      inCall = false;
      callEndSeen = true;
      if (childMessageCount.load() < kShortCallUpdates) PostToMain(MSG_REFRESH_LINE_STATUS, 0);
      break;
    case kTimerAnswered: vibrateArmed = true; break;
    case kTimerAfterCall:
      if (MessengerToSignInAgain()) PostToMain(MSG_MESSENGER_SIGNIN, 0);
      vibrateArmed = false;
      break;
    default: break;
  }
}

void OnChildUpdate() {
  if (callEndSeen.exchange(false))
    childMessageCount = 0;
  else
    childMessageCount = (childMessageCount.load() + 1) % kChildCountModulo;
  if (vibrateArmed.exchange(false)) PostToMain(MSG_VIBRATE, 0);
}

// --- The hook thread -------------------------------------------------------------------------

bool TodayScreenInFront() {
  HWND front = GetForegroundWindow();
  if (!front) return false;
  WCHAR name[kClassNameLength + 1] = {};
  GetClassNameW(front, name, kClassNameLength);
  return EqualNoCase(name, u"DesktopExplorerWindow") && IsWindowVisible(front);
}

// The saved procedure is written before the replacement goes in, so that a message arriving
// at once already finds where to go on.
void Replace(HWND window, WNDPROC hook, std::atomic<WNDPROC>& saved) {
  saved = reinterpret_cast<WNDPROC>(GetWindowLongW(window, GWL_WNDPROC));
  auto previous = reinterpret_cast<WNDPROC>(
      SetWindowLongW(window, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(hook)));
  if (previous) saved = previous;
}

// One poll: the phone window is hooked once the same handle is seen twice in a row, so that a
// phone program still setting itself up (or starting again) is left to settle.
void PollPhoneWindow() {
  HWND phone = FindWindowW(u"MSCprog", nullptr);
  if (!phone) {
    lastPhoneWindow = nullptr;
    return;
  }
  if (phone != lastPhoneWindow.load()) {
    lastPhoneWindow = phone;
    return;
  }
  HWND child = GetWindow(phone, GW_CHILD);
  if (!phoneChildProc.load() && child) {
    hookedPhoneChild = child;
    Replace(child, PhoneChildHook, phoneChildProc);
  }
  hookedPhoneWindow = phone;
  Replace(phone, PhoneWindowHook, phoneWindowProc);
  phoneHooked = true;
}

void BringTodayScreenBack() {
  if (HWND today = FindWindowW(u"DesktopExplorerWindow", nullptr)) {
    SetForegroundWindow(WithOwnedWindows(today));
    InvalidateRect(today, nullptr, TRUE);
  }
}

// Puts `saved` back on `window` while the window still runs `hook`, and forgets it then. A
// window that is gone, or that another program subclassed over the hook, is left alone.
void PutBack(const std::atomic<HWND>& window, WNDPROC hook, std::atomic<WNDPROC>& saved) {
  HWND hooked = window.load();
  WNDPROC original = saved.load();
  if (!hooked || !original || !IsWindow(hooked)) return;
  if (reinterpret_cast<WNDPROC>(GetWindowLongW(hooked, GWL_WNDPROC)) != hook) return;
  SetWindowLongW(hooked, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(original));
  saved = nullptr;
}

}  // namespace

DWORD HookThread(LPVOID) {
  hookThreadStarted = true;
  bool todaySeen = false;
  while (!phoneHooked.load()) {
    if (!todaySeen && TodayScreenInFront()) {
      todaySeen = true;
      Sleep(kPollMs);
    }
    if (todaySeen) PollPhoneWindow();
    Sleep(kPollMs);
    if (phoneHooked.load()) BringTodayScreenBack();
  }
  return 0;
}

void UnhookPhoneWindow() {
  if (!phoneWindowProc.load() || !phoneHooked.load()) return;
  PutBack(hookedPhoneChild, PhoneChildHook, phoneChildProc);
  PutBack(hookedPhoneWindow, PhoneWindowHook, phoneWindowProc);
}

LRESULT PhoneWindowHook(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case kPhoneForwardingChanged: OnForwardingChanged(wParam, lParam); break;
    case kPhoneRadioReady: OnRadioReady(); break;
    case kPhoneForwardingReport:
    case kPhoneServiceReport: OnNetworkReport(); break;
    case WM_TIMER: OnPhoneTimer(wParam); break;
    default: break;
  }
  return PassOn(phoneWindowProc, PhoneWindowHook, window, message, wParam, lParam);
}

LRESULT PhoneChildHook(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kPhoneChildUpdate) OnChildUpdate();
  return PassOn(phoneChildProc, PhoneChildHook, window, message, wParam, lParam);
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
