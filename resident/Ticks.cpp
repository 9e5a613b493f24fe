// The main window's timers: the start-up delay, the status tick (every 2 s until the phone
// window is hooked, then every 15 s) and the watch tick (every second).
#include "Resident.h"
#include "contacts/AddSender.h"
#include "profiles/SoundSettings.h"
#include "profiles/WindowNames.h"
#include "resident/IconActions.h"
#include "resident/MainHandlers.h"
#include "resident/NotificationIcons.h"
#include "resident/SettingsStore.h"

namespace {

// StartupStep replaces the start-up timer with the two repeating ones. From then on StatusTick
// polls alarm, power, memory and data and publishes them, while WatchTick looks for other
// programs' windows to subclass. The two meet in shared globals: StatusTick may start the
// messenger and store its window, and WatchMessenger keeps that handle and the connected flag
// current.
constexpr int kInboxAddSenderControl = 33085;
constexpr int kPhoneSettingsForwardControl = 4553;

// Acts only on the change from no data to data, so `dataWasUp` must come from before the poll. If
// the window takes longer than the half second to appear, WatchMessenger hooks it on a later tick.
void StartMessengerOnNewConnection(bool dataWasUp) {
  if (!messengerOnNewGprs) return;
  if (IsWindow(messengerWindow.load()) || dataWasUp || !cellularDataUp.load()) return;
  HWND returnTo = GetForegroundWindow();
  StartProgram(u"\\Windows\\instmsgr.exe", nullptr);
  Sleep(500);
  if (HWND messenger = FindWindowW(u"MSIM_WNDCLASSNAME", nullptr)) {
    messengerWindow = messenger;
    SubclassWindow(messenger, MessengerWindowHook);
    SetForegroundWindow(returnTo);
  }
}

void WatchInbox() {
  if (!enableAddSender) {
    inboxDialog = nullptr;
    return;
  }
  HWND inbox = FindWindowW(u"Inbox.MainWnd", nullptr);
  if (!inbox) return;
  WCHAR title[257] = {};
  GetWindowTextW(inbox, title, 257);
  HWND dialog = FindWindowW(u"Dialog", title);
  if (!dialog) {
    // Forgetting the closed dialog lets the next one be hooked; while it stays open, the
    // comparison below keeps it from being subclassed again every second.
    inboxDialog = nullptr;
  } else if (dialog != inboxDialog && GetDlgItem(dialog, kInboxAddSenderControl)) {
    inboxDialog = dialog;
    SubclassWindow(dialog, InboxMessageWindowHook);
  }
}

void WatchMessenger() {
  if (!MessengerPasswordStored()) return;
  if (!messengerOnNewGprs && !showMessengerIcon && !messengerAfterCall) return;
  HWND messenger = messengerWindow.load();
  if (!messenger) {
    if (HWND found = FindWindowW(u"MSIM_WNDCLASSNAME", nullptr)) {
      messengerWindow = found;
      SubclassWindow(found, MessengerWindowHook);
    }
  } else if (IsWindow(messenger)) {
    // Having a child window is what counts as connected here; the icons are redrawn only when the
    // shown state differs.
    messengerConnected = GetWindow(messenger, GW_CHILD) != nullptr;
    if (showMessengerIcon && MessengerIconShown() != messengerConnected.load()) RefreshIcons();
  } else {
    messengerConnected = false;
    messengerWindow = nullptr;
    messengerSignInPending = false;
    if (showMessengerIcon && MessengerIconShown()) RefreshIcons();
  }
}

void WatchPhoneSettings() {
  if (!enableDivertProfiles || !FindWindowW(u"CPL_Phone", nullptr)) return;
  HWND dialog = FindWindowW(u"Dialog", nullptr);
  if (!dialog || dialog == phoneSettingsDialog) return;
  HWND field = GetDlgItem(dialog, kPhoneSettingsForwardControl);
  if (!field || !ClassNameIs(field, u"sbedit")) return;
  phoneSettingsDialog = dialog;
  if (divertInProgress.load()) divertCancelled = true;
  SubclassWindow(dialog, PhoneSettingsDialogProc);
}

}  // namespace

void StartupStep(HWND window) {
  KillTimer(window, kTimerStartup);
  SetTimer(window, kTimerStatusFast, 2000, nullptr);
  SetTimer(window, kTimerWatch, 1000, nullptr);
}

void StatusTick(HWND window, UINT_PTR timer) {
  // The flag is set before the thread starts, so the next tick, 2 s later, does not start a second
  // one.
  if (!phoneHooked.load() && !hookThreadStarted.load()) {
    hookThreadStarted = true;
    if (HANDLE thread = CreateThread(nullptr, 0, HookThread, nullptr, 0, nullptr))
      CloseHandle(thread);
  }
  if (phoneHooked.load() && timer == kTimerStatusFast) {
    KillTimer(window, kTimerStatusFast);
    SetTimer(window, kTimerStatusSteady, 15000, nullptr);
  }
  if (firstTick && !phoneHooked.load()) PostMessageW(mainWindow, MSG_REFRESH_LINE_STATUS, 0, 0);
  if (currentPhoneProfile.load() != -1) {
    CheckPhoneProfileMatch();
    // A profile lost on the very first tick is not saved, which is why `firstTick` is cleared only
    // after this.
    if (currentPhoneProfile.load() == -1 && !firstTick) SaveSettings();
  }
  firstTick = false;

  alarmSet = PollAlarm();
  bool externalPower = false;
  batteryPercent = PollBattery(externalPower);
  onExternalPower = externalPower;
  memoryFreePercent = PollMemory();
  const bool dataWasUp = cellularDataUp.load();
  cellularDataUp = PollCellularData();
  PublishStatus();

  if (!MessengerPasswordStored()) return;
  StartMessengerOnNewConnection(dataWasUp);
  // StartMessengerOnNewConnection may just have stored the window, so sign-in can follow within
  // the same tick.
  if (messengerOnNewGprs && !dataWasUp && cellularDataUp.load() && !messengerConnected.load() &&
      IsWindow(messengerWindow.load()))
    SendMessageW(mainWindow, MSG_MESSENGER_SIGNIN, 0, 0);
}

void WatchTick(HWND) {
  // The stop call is made only while the icon is still animating, not on every idle second.
  if (divertInProgress.load())
    AnimateMainIcon(true);
  else if (MainIconAnimating())
    AnimateMainIcon(false);
  WatchInbox();
  WatchMessenger();
  WatchPhoneSettings();
}
