// The resident program's shared vocabulary: its private messages, timers and icon ids, and the
// globals every part of the program reads. The program is plain functions and window procedures
// over this one set of globals. Flags that worker threads or the procedures installed on other
// programs' windows also touch are atomic words, so that no read or write of them is a data race.
#pragma once

#include <atomic>

#include "ppc/kernel.h"
#include "ppc/user.h"

// Private messages of the main window.
enum : UINT {
  MSG_REFRESH_LINE_STATUS = 1024,
  MSG_VIBRATE = 1025,
  MSG_SHOW_OPTIONS = 1124,
  MSG_SHOW_OPTIONS_FOR = 1125,
  MSG_RELOAD_PHONE_PROFILE = 1428,
  MSG_MESSENGER_SIGNIN = 1524,
  MSG_DIVERT_NETWORK_ERROR = 1624,
  // A thread other than the GUI thread asks for the notification icons to be refreshed.
  MSG_REFRESH_ICONS = 1725,
  MSG_ICON_MAIN = 3001,
  MSG_ICON_ALARM = 3002,
  MSG_ICON_GPRS = 3003,
  MSG_ICON_DIVERT_PROFILE = 3004,
  MSG_ICON_PHONE_PROFILE = 3005,
  MSG_ICON_CARD = 3006,
  MSG_ICON_EXPLORER = 3007,
  MSG_ICON_BATTERY = 3008,
  MSG_ICON_MEMORY = 3009,
  MSG_ICON_CALCULATOR = 3010,
  MSG_ICON_FORWARD_ON = 3011,
  MSG_ICON_MESSENGER = 3012,
  MSG_ICON_NOTES = 3013,
  MSG_CARD_MENU_AT = 3106,
};

// The tip window's one message: wParam the kind, lParam the text.
enum : UINT { MSG_TIP_SET_TEXT = 1024 };
enum : WPARAM { kTipBattery = 0, kTipMemory = 1 };

// Timers of the main window.
enum : UINT_PTR {
  kTimerStatusSteady = 911,
  kTimerWatch = 912,
  kTimerStatusFast = 913,
  kTimerStartup = 915,
};

// Notification icon ids: the main icon, and the twelve status icons.
enum : UINT {
  kIconMain = 3001,
  kIconFirstStatus = 0x3100,
  kIconLastStatus = 0x310B,
};

// The phone program's messages and the control the alarm automation taps.
enum : UINT { kPhoneForwardingChanged = 32774 };
enum : int { kControlAlarmPage = 40640 };

// --- Process-wide values set at start-up ----------------------------------------------------
extern HINSTANCE instanceHandle;
extern WCHAR mainClassName[32];
extern WCHAR appTitle[64];
extern HWND mainWindow;
extern HANDLE singleInstanceMutex;

// --- Main window state ------------------------------------------------------------------------
extern bool firstTick;
extern std::atomic<bool> phoneHooked;
extern std::atomic<bool> hookThreadStarted;
extern std::atomic<WNDPROC> phoneWindowProc;
extern std::atomic<WNDPROC> phoneChildProc;
extern std::atomic<HANDLE> lineThread;
extern std::atomic<bool> divertInProgress;
extern std::atomic<bool> divertCancelled;
extern std::atomic<bool> networkAvailable;
extern std::atomic<int> currentDivertProfile;
extern std::atomic<int> currentPhoneProfile;
extern std::atomic<bool> vibrateOnCallResponse;
extern HWND inboxDialog;
extern HWND phoneSettingsDialog;
extern std::atomic<HWND> messengerWindow;
extern std::atomic<bool> messengerConnected;
extern std::atomic<bool> messengerSignInPending;
extern HWND signInReturnWindow;

// --- Phone and messenger hooks ----------------------------------------------------------------
// The windows the hook thread subclassed, so that the procedures are put back on those windows
// only, never on a phone window made since.
extern std::atomic<HWND> hookedPhoneWindow;
extern std::atomic<HWND> hookedPhoneChild;
extern std::atomic<HWND> lastPhoneWindow;
// Set while the system's forwarding page carries out a change its hook has matched to a divert
// profile: the phone window's report of that change keeps the profile.
extern std::atomic<bool> forwardingPageConfirming;
extern std::atomic<bool> forwardQueryPending;
extern std::atomic<int> readyEventCount;
extern std::atomic<bool> inCall;
extern std::atomic<bool> messengerConnectedBeforeCall;
extern std::atomic<bool> vibrateArmed;
extern std::atomic<bool> callEndSeen;
extern std::atomic<int> childMessageCount;

// Status values polled on every status tick.
extern std::atomic<bool> alarmSet;
extern std::atomic<int> batteryPercent;  // 0..100, 255 unknown
extern std::atomic<bool> onExternalPower;
extern std::atomic<int> memoryFreePercent;
extern std::atomic<DWORD> availableBytes;
extern std::atomic<bool> cellularDataUp;
extern std::atomic<bool> callForwardActive;

// --- Entry points of this part ----------------------------------------------------------------
int ResidentMain(HINSTANCE instance, HINSTANCE previousInstance, LPWSTR commandLine,
                 int showCommand);
BOOL EnsureSingleInstance(LPCWSTR className, LPCWSTR title, bool* alreadyRunning);
ATOM RegisterWindowClasses(HINSTANCE instance);
int CreateMainWindow(HINSTANCE instance);

LRESULT MainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT TipWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT QuickMenuWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Timer handlers of the main window.
void StartupStep(HWND window);
void StatusTick(HWND window, UINT_PTR timer);
void WatchTick(HWND window);

// Replacing another program's window procedure. Every replacement is remembered so that the
// destroy handler can put back each one whose window still exists.
WNDPROC SubclassWindow(HWND window, WNDPROC replacement);
void RestoreSubclassedWindows();
// Frees the table's lock when the program ends.
void ReleaseSubclassTable();

// The program's text helpers: printf-style formatting into a wide buffer.
int FormatText(WCHAR* buffer, int size, const char* format, ...);
