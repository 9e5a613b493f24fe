// The hidden main window: the hub that every private message, timer and icon callback of the
// program reaches. The procedure unpacks each message once and calls its handler.
#include "KivoplusIds.h"
#include "Resident.h"
#include "contacts/BusinessCard.h"
#include "divert/DivertEngine.h"
#include "profiles/PhoneProfileStore.h"
#include "resident/IconActions.h"
#include "resident/MainHandlers.h"
#include "resident/NotificationIcons.h"
#include "resident/SettingsStore.h"
#include "ppc/shell.h"

namespace {

// A tap is the stylus going down on an icon; the other events of an icon are ignored.
bool IsTap(LPARAM event) { return event == WM_LBUTTONDOWN; }

void OnCreate(HWND window) {
  // The window is the owner of every icon, so it is known before its first icon is added.
  mainWindow = window;
  InitializeCommonControls();
  AddMainIcon(window);
  // The first StartupStep comes 8 seconds after creation; the timer repeats until it is killed.
  SetTimer(window, kTimerStartup, 8000, nullptr);
}

// Timers stop first, then the replaced window procedures are put back while this program's code is
// still loaded, then the icons go; PostQuitMessage comes last and ends the message loop.
void OnDestroy(HWND window) {
  KillTimer(window, kTimerStartup);
  KillTimer(window, kTimerStatusSteady);
  KillTimer(window, kTimerStatusFast);
  KillTimer(window, kTimerWatch);
  UnhookPhoneWindow();
  RestoreSubclassedWindows();
  RemoveAllIcons(window);
  PostQuitMessage(0);
}

// Nothing is drawn, but BeginPaint validates the window; without it Windows would keep sending
// WM_PAINT.
void OnPaint(HWND window) {
  PAINTSTRUCT paint;
  BeginPaint(window, &paint);
  EndPaint(window, &paint);
}

void OnCommand(WORD id) {
  switch (id) {
    case kCommandCardIrDA: SendBusinessCardByIrDA(); break;
    case kCommandCardBluetooth: StartProgram(u"\\Windows\\BTBusinessCard.exe", nullptr); break;
    default: break;
  }
}

void OnTimer(HWND window, UINT_PTR timer) {
  switch (timer) {
    // Both timers share StatusTick, which is told by the id which one fired.
    case kTimerStatusSteady:
    case kTimerStatusFast: StatusTick(window, timer); break;
    case kTimerWatch: WatchTick(window); break;
    case kTimerStartup: StartupStep(window); break;
    default: break;
  }
}

void OnIcon(UINT message, LPARAM event) {
  if (message == MSG_ICON_FORWARD_ON) {
    StartProgram(u"ctlpnl", u"cplmain.cpl,20,1");
    return;
  }
  // The shell passes the mouse message as the event, so a press and its release would otherwise
  // run the action twice.
  if (!IsTap(event)) return;
  switch (message) {
    case MSG_ICON_MAIN: ToggleQuickMenu(); break;
    case MSG_ICON_ALARM: OpenAlarmPage(); break;
    case MSG_ICON_GPRS: HangUpCellularData(); break;
    case MSG_ICON_DIVERT_PROFILE: ChooseDivertProfile(); break;
    case MSG_ICON_PHONE_PROFILE: ChoosePhoneProfile(); break;
    case MSG_ICON_CARD: ShowCardMenu(0, 0); break;
    case MSG_ICON_EXPLORER: StartProgram(u"fexplore.exe", nullptr); break;
    case MSG_ICON_BATTERY: ShowBatteryTip(); break;
    case MSG_ICON_MEMORY: ShowMemoryTip(); break;
    case MSG_ICON_CALCULATOR: StartProgram(u"calc.exe", nullptr); break;
    case MSG_ICON_MESSENGER: BringMessengerToFront(); break;
    case MSG_ICON_NOTES: StartProgram(u"\\Windows\\notes.exe", nullptr); break;
    default: break;
  }
}

}  // namespace

LRESULT MainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE: OnCreate(window); return 0;
    case WM_DESTROY: OnDestroy(window); return 0;
    case WM_PAINT: OnPaint(window); return 0;
    // The high word carries a notification code, so only the low word is compared with the command
    // ids.
    case WM_COMMAND: OnCommand(LOWORD(wParam)); return 0;
    case WM_TIMER: OnTimer(window, wParam); return 0;
    case MSG_REFRESH_LINE_STATUS: RequestLineStatus(static_cast<int>(wParam)); return 0;
    case MSG_VIBRATE:
      if (vibrateOnCallResponse.load()) VibratePulse();
      return 0;
    case MSG_SHOW_OPTIONS: ShowOptions(GetForegroundWindow()); return 0;
    // The caller's window travels in lParam and becomes the owner, instead of whichever window is
    // in front.
    case MSG_SHOW_OPTIONS_FOR: ShowOptions(reinterpret_cast<HWND>(lParam)); return 0;
    case MSG_RELOAD_PHONE_PROFILE: ReloadPhoneProfileSelection(); return 0;
    // wParam is the step number: 0 to begin, 1 to look for the dialog.
    case MSG_MESSENGER_SIGNIN: MessengerSignInStep(static_cast<int>(wParam)); return 0;
    case MSG_DIVERT_NETWORK_ERROR: ShowNetworkError(); return 0;
    case MSG_REFRESH_ICONS: OnRefreshIconsRequest(); return 0;
    case MSG_CARD_MENU_AT:
      // The casts restore the sign: a packed coordinate of 0xFFF6 means -10, not 65526.
      ShowCardMenu(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
      return 0;
    default:
      // The range test relies on the icon message ids lying between MSG_ICON_MAIN and
      // MSG_ICON_NOTES; a new id outside that range would not reach OnIcon.
      if (message >= MSG_ICON_MAIN && message <= MSG_ICON_NOTES) {
        OnIcon(message, lParam);
        return 0;
      }
      return DefWindowProcW(window, message, wParam, lParam);
  }
}
