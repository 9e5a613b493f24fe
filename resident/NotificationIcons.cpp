// The main icon and the twelve status and shortcut icons. Icon changes happen on the GUI
// thread only: a refresh asked for on another thread (the divert engine publishes the status
// from its own thread) is posted to the main window, which refreshes on the GUI thread. Every
// picture handed to the shell is destroyed once the shell has made its own copy.
#include "resident/NotificationIcons.h"

#include "KivoplusIds.h"
#include "Resident.h"
#include "resident/SettingsStore.h"
#include "ppc/resources.h"
#include "ppc/shell.h"
#include "ppc/shellapi.h"

namespace {

constexpr int kMainIconSize = 16;
constexpr int kStatusIconCount = 12;
constexpr int kAnimationFrames = 4;

// The values index kStatusIcons and `shown` and are added to kIconFirstStatus, so their order must
// match the table's rows.
enum StatusIndex {
  kAlarm,
  kGprs,
  kForward,
  kDivertProfile,
  kPhoneProfile,
  kBattery,
  kMemory,
  kCard,
  kExplorer,
  kCalculator,
  kMessenger,
  kNotes,
};

struct StatusIcon {
  UINT message;
  WORD resource;      // 0: by level (battery, memory) or from a program file
  const WCHAR* file;  // the program file whose first small icon is the picture
};

// A row needs either a resource or a file; the two rows with neither are battery and memory, whose
// picture RefreshLevelIcon picks.
const StatusIcon kStatusIcons[kStatusIconCount] = {
    {MSG_ICON_ALARM, kIconAlarm, nullptr},
    {MSG_ICON_GPRS, kIconDataConnection, nullptr},
    {MSG_ICON_FORWARD_ON, kIconForwardOn, nullptr},
    {MSG_ICON_DIVERT_PROFILE, kIconDivertProfile, nullptr},
    {MSG_ICON_PHONE_PROFILE, kIconPhoneProfile, nullptr},
    {MSG_ICON_BATTERY, 0, nullptr},
    {MSG_ICON_MEMORY, 0, nullptr},
    {MSG_ICON_CARD, kIconCard, nullptr},
    {MSG_ICON_EXPLORER, 0, u"\\Windows\\fexplore.exe"},
    {MSG_ICON_CALCULATOR, 0, u"\\Windows\\Calc.exe"},
    {MSG_ICON_MESSENGER, 0, u"\\Windows\\instmsgr.exe"},
    {MSG_ICON_NOTES, 0, u"\\Windows\\notes.exe"},
};

NOTIFYICONDATAW mainIcon = {};
// -1 means the normal picture; 0 to 3 is the animation frame on show.
int mainIconFrame = -1;
// The thread that ran AddMainIcon, which RefreshIcons compares with its caller; before that, a
// refresh counts as coming from another thread.
DWORD iconThread = 0;
// True from the posting of a request until the GUI thread takes it up, so that waiting requests do
// not pile up in the queue.
std::atomic<bool> refreshPosted{false};

// What the shell was last told, so that an icon is added or deleted only when its condition
// changes.
bool shown[kStatusIconCount] = {};
int shownBatteryPercent = -1;
bool shownExternalPower = false;
int shownMemoryPercent = -1;

// The alarm, GPRS, forward, divert and messenger icons need a second condition besides their
// setting; the others follow the setting alone.
bool Condition(int index) {
  switch (index) {
    case kAlarm: return showAlarmIcon && alarmSet;
    case kGprs: return showGprsIcon && cellularDataUp;
    case kForward: return showForwardIcon && callForwardActive;
    case kDivertProfile: return showDivertProfileIcon && enableDivertProfiles;
    case kPhoneProfile: return showPhoneProfileIcon;
    case kBattery: return showBatteryIcon;
    case kMemory: return showMemoryIcon;
    case kCard: return showCardIcon;
    case kExplorer: return showExplorerIcon;
    case kCalculator: return showCalculatorIcon;
    case kMessenger: return showMessengerIcon && messengerConnected;
    case kNotes: return showNotesIcon;
    default: return false;
  }
}

// External power wins over any level. Otherwise the upper bounds are inclusive: 9 is empty, 10 and
// 25 share a picture, 26 moves to the next.
WORD BatteryPicture(int percent, bool externalPower) {
  if (externalPower) return kIconBatteryCharging;
  if (percent < 10) return kIconBatteryEmpty;
  if (percent <= 25) return kIconBattery25;
  if (percent <= 50) return kIconBattery50;
  if (percent <= 75) return kIconBattery75;
  return kIconBatteryFull;
}

WORD MemoryPicture(int percent) {
  if (percent < 10) return kIconMemoryEmpty;
  if (percent <= 25) return kIconMemory25;
  if (percent <= 50) return kIconMemory50;
  if (percent <= 75) return kIconMemory75;
  return kIconMemoryFull;
}

// Loaded without LR_SHARED, so the caller owns the picture and must destroy it; size 0 takes the
// resource's own size.
HICON LoadResourcePicture(WORD id) {
  return reinterpret_cast<HICON>(
      LoadImageW(instanceHandle, MAKEINTRESOURCE(id), IMAGE_ICON, 0, 0, LR_DEFAULTCOLOR));
}

HICON LoadFilePicture(const WCHAR* file) {
  HICON small = nullptr;
  // Only the small icon is asked for; a result of 0 leaves no picture, and Notify accepts null.
  if (ExtractIconExW(file, 0, nullptr, &small, 1) == 0) return nullptr;
  return small;
}

// Window and id together name an icon to the shell, so adding, changing and deleting must all
// build them this way.
NOTIFYICONDATAW RecordFor(int index) {
  NOTIFYICONDATAW record = {};
  record.cbSize = PPC_NOTIFYICONDATA_HANDSET_SIZE;
  record.hWnd = mainWindow;
  record.uID = kIconFirstStatus + index;
  return record;
}

// Hands the record to the shell, which copies the picture; the picture is then released.
void Notify(DWORD message, NOTIFYICONDATAW& record, HICON picture) {
  record.hIcon = picture;
  Shell_NotifyIcon(message, &record);
  if (picture) DestroyIcon(picture);
  record.hIcon = nullptr;
}

void RefreshLevelIcon(int index, NOTIFYICONDATAW& record) {
  bool changed = false;
  WORD picture = 0;
  if (index == kBattery) {
    const int percent = batteryPercent.load();
    const bool power = onExternalPower.load();
    changed = percent != shownBatteryPercent || power != shownExternalPower;
    picture = BatteryPicture(percent, power);
    shownBatteryPercent = percent;
    shownExternalPower = power;
  } else {
    const int percent = memoryFreePercent.load();
    changed = percent != shownMemoryPercent;
    picture = MemoryPicture(percent);
    shownMemoryPercent = percent;
  }
  // Loading and sending a picture is skipped while the icon is up and its figures are the same;
  // going from 40 to 41 percent still counts as a change although the picture is the same.
  if (shown[index] && !changed) return;
  Notify(shown[index] ? NIM_MODIFY : NIM_ADD, record, LoadResourcePicture(picture));
  shown[index] = true;
}

void RefreshIconsNow() {
  for (int index = 0; index < kStatusIconCount; ++index) {
    NOTIFYICONDATAW record = RecordFor(index);
    if (Condition(index)) {
      record.uFlags = NIF_MESSAGE | NIF_ICON;
      record.uCallbackMessage = kStatusIcons[index].message;
      if (index == kBattery || index == kMemory) {
        RefreshLevelIcon(index, record);
      } else if (!shown[index]) {
        const StatusIcon& icon = kStatusIcons[index];
        Notify(NIM_ADD, record,
               icon.file ? LoadFilePicture(icon.file) : LoadResourcePicture(icon.resource));
        shown[index] = true;
      }
    } else if (shown[index]) {
      // Deleting needs only the window and id that RecordFor filled in.
      Shell_NotifyIcon(NIM_DELETE, &record);
      shown[index] = false;
      if (index == kBattery) {
        // Forgotten with the icon, so the next level seen counts as a change.
        shownBatteryPercent = -1;
        shownExternalPower = false;
      } else if (index == kMemory) {
        shownMemoryPercent = -1;
      }
    }
  }
}

}  // namespace

void AddMainIcon(HWND owner) {
  iconThread = GetCurrentThreadId();
  mainIcon = NOTIFYICONDATAW{};
  mainIcon.cbSize = PPC_NOTIFYICONDATA_HANDSET_SIZE;
  mainIcon.hWnd = owner;
  mainIcon.uID = kIconMain;
  mainIcon.uFlags = NIF_MESSAGE | NIF_ICON;
  mainIcon.uCallbackMessage = MSG_ICON_MAIN;
  // Kept in mainIcon, unlike the status pictures, until AnimateMainIcon replaces it or
  // RemoveAllIcons destroys it.
  mainIcon.hIcon =
      reinterpret_cast<HICON>(LoadImageW(instanceHandle, MAKEINTRESOURCE(kIconMainPicture),
                                         IMAGE_ICON, kMainIconSize, kMainIconSize, 0));
  Shell_NotifyIcon(NIM_ADD, &mainIcon);
}

void RemoveAllIcons(HWND owner) {
  NOTIFYICONDATAW record = {};
  record.cbSize = PPC_NOTIFYICONDATA_HANDSET_SIZE;
  record.hWnd = owner;
  // Goes through every status id without asking `shown`; deleting an icon that is not there merely
  // fails.
  for (UINT id = kIconFirstStatus; id <= kIconLastStatus; ++id) {
    record.uID = id;
    Shell_NotifyIcon(NIM_DELETE, &record);
  }
  for (bool& s : shown) s = false;
  record.uID = kIconMain;
  Shell_NotifyIcon(NIM_DELETE, &record);
  if (mainIcon.hIcon) DestroyIcon(mainIcon.hIcon);
  mainIcon.hIcon = nullptr;
}

void RefreshIcons() {
  if (GetCurrentThreadId() == iconThread) {
    RefreshIconsNow();
    return;
  }
  // Another thread: the GUI thread refreshes when it gets to the request. One request at a time
  // is enough, since the refresh reads the values as they are then.
  if (!refreshPosted.exchange(true) && !PostMessageW(mainWindow, MSG_REFRESH_ICONS, 0, 0))
    refreshPosted = false;
}

void OnRefreshIconsRequest() {
  // Cleared before the refresh: a request made while it runs then posts a new message and is not
  // lost.
  refreshPosted = false;
  RefreshIconsNow();
}

void AnimateMainIcon(bool step) {
  HICON picture = nullptr;
  if (step) {
    // Counts 0, 1, 2, 3 and back to 0; from -1 the first step gives 0. The frame resources must
    // therefore have consecutive ids.
    mainIconFrame = mainIconFrame + 1 > kAnimationFrames - 1 ? 0 : mainIconFrame + 1;
    picture = LoadResourcePicture(static_cast<WORD>(kIconDivertFrame1 + mainIconFrame));
  } else {
    mainIconFrame = -1;
    picture = reinterpret_cast<HICON>(LoadImageW(instanceHandle, MAKEINTRESOURCE(kIconMainPicture),
                                                 IMAGE_ICON, kMainIconSize, kMainIconSize, 0));
  }
  HICON previous = mainIcon.hIcon;
  mainIcon.hIcon = picture;
  mainIcon.uFlags = NIF_MESSAGE | NIF_ICON;
  Shell_NotifyIcon(NIM_MODIFY, &mainIcon);
  // Only after the shell has the new picture is the old one destroyed.
  if (previous) DestroyIcon(previous);
}

bool MainIconAnimating() { return mainIconFrame >= 0; }
bool MessengerIconShown() { return shown[kMessenger]; }
