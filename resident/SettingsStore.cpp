/*
 * Carries the program's options and selections between atomic variables in memory and registry
 * values, and publishes polled status the same way. LoadSettings and SaveSettings share one table
 * that ties each character position of a single string to a flag, so both directions use the same
 * order. PublishStatus writes the latest status values, then refreshes the icons. Both writers end
 * by repainting the Today screen if it is in front. The operator name is text, too large for an
 * atomic, so it sits behind its own small lock.
 */
#include "resident/SettingsStore.h"

#include "Resident.h"
#include "profiles/KivoRegistry.h"
#include "profiles/PhoneProfileStore.h"
#include "resident/NotificationIcons.h"
#include "ppc/registry.h"

std::atomic<bool> showAlarmIcon{false};
std::atomic<bool> showGprsIcon{false};
std::atomic<bool> showForwardIcon{false};
std::atomic<bool> showDivertProfileIcon{false};
std::atomic<bool> showPhoneProfileIcon{false};
std::atomic<bool> showBatteryIcon{false};
std::atomic<bool> showMemoryIcon{false};
std::atomic<bool> showExplorerIcon{false};
std::atomic<bool> showCardIcon{false};
std::atomic<bool> showCalculatorIcon{false};
std::atomic<bool> enableAddSender{false};
std::atomic<bool> messengerAfterCall{false};
// On by default: a device that never stored settings offers divert profiles.
std::atomic<bool> enableDivertProfiles{true};
std::atomic<bool> showMessengerIcon{false};
std::atomic<bool> messengerOnNewGprs{false};
std::atomic<bool> showNotesIcon{false};
std::atomic<bool> largeIcons{true};
std::atomic<bool> showDate{false};

namespace {

WCHAR operatorName[64] = {};
// A lock-free word guards the name: its holder only copies a few units, and a waiter yields.
std::atomic_flag operatorNameLock = ATOMIC_FLAG_INIT;

// Holds the lock for one scope, so every exit releases it. The lock is not recursive: taking it
// again on the same thread would spin forever. The acquire and release orders make a finished
// write of the name visible to the next holder.
struct OperatorNameGuard {
  OperatorNameGuard() {
    while (operatorNameLock.test_and_set(std::memory_order_acquire)) Sleep(0);
  }
  ~OperatorNameGuard() { operatorNameLock.clear(std::memory_order_release); }
};

}  // namespace

void SetOperatorName(const WCHAR* name) {
  OperatorNameGuard guard;
  CopyString(operatorName, 64, name);
}

// The array reference makes the compiler reject buffers of another size, so the 64 below always
// fits.
void CopyOperatorName(WCHAR (&buffer)[64]) {
  OperatorNameGuard guard;
  CopyString(buffer, 64, operatorName);
}

namespace {

constexpr int kSettingsLength = 17;
constexpr int kVibratePosition = 9;

// The flag behind each character of "Settings"; position 9 has none of its own.
std::atomic<bool>* const kSettingsFlags[kSettingsLength] = {
    &showAlarmIcon,        &showGprsIcon,
    &showForwardIcon,      &showDivertProfileIcon,
    &showPhoneProfileIcon, &showBatteryIcon,
    &showMemoryIcon,       &showExplorerIcon,
    &showCardIcon,         nullptr,
    &showCalculatorIcon,   &enableAddSender,
    &messengerAfterCall,   &enableDivertProfiles,
    &showMessengerIcon,    &messengerOnNewGprs,
    &showNotesIcon,
};

}  // namespace

void RepaintTodayIfInFront() {
  HWND today = FindWindowW(u"DesktopExplorerWindow", nullptr);
  // Only marks the window for repainting, background included; the painting itself comes later.
  if (today && GetForegroundWindow() == today) InvalidateRect(today, nullptr, TRUE);
}

void LoadSettings() {
  // Set before the key is opened, so large icons also apply when there is no key or no usable
  // OPTION value.
  largeIcons = true;
  HKEY key = OpenKivoKey(nullptr);
  if (!key) return;
  WCHAR text[256];
  const int settingsLength = ReadRegString(key, u"Settings", text);
  // Too short a string counts as nothing stored: divert profiles are switched on and the other
  // flags keep their present values.
  if (settingsLength < 2) {
    enableDivertProfiles = true;
  } else {
    // Any character other than 1 turns its flag off. Position 9 has a null entry and is skipped.
    for (int i = 0; i < kSettingsLength; ++i)
      if (kSettingsFlags[i]) *kSettingsFlags[i] = text[i] == u'1';
  }
  if (ReadRegString(key, u"OPTION", text) >= 1) {
    if (text[0] == u'B')
      largeIcons = true;
    else if (text[0] == u'S')
      largeIcons = false;
  }
  if (ReadRegString(key, u"ShowDate", text) >= 1) showDate = text[0] == u'Y';
  int number = 0;
  // Each selection is replaced only if its number could be read; otherwise the current one stays.
  if (ReadRegNumber(key, u"fwdProfile", number)) currentDivertProfile = number;
  if (ReadRegNumber(key, u"phnProfile", number)) currentPhoneProfile = number;
  RegCloseKey(key);
}

void SaveSettings() {
  HKEY key = CreateKivoKey(nullptr);
  if (!key) return;
  WCHAR settings[kSettingsLength + 1];
  for (int i = 0; i < kSettingsLength; ++i) {
    // The null entry at position 9 must not be dereferenced, so the vibrate flag is written there.
    // With just the alarm and GPRS icons on, the string is 11 followed by fifteen zeros.
    const bool on =
        i == kVibratePosition ? vibrateOnCallResponse.load() : kSettingsFlags[i]->load();
    settings[i] = on ? u'1' : u'0';
  }
  settings[kSettingsLength] = 0;
  WriteRegString(key, u"Settings", settings);
  WriteRegString(key, u"OPTION", largeIcons ? u"B" : u"S");
  WriteRegString(key, u"ShowDate", showDate ? u"Y" : u"N");
  WriteRegNumber(key, u"phnProfile", currentPhoneProfile.load());
  WriteRegNumber(key, u"fwdProfile", currentDivertProfile.load());
  WriteRegNumber(key, u"fwdinprogress", divertInProgress.load() ? 1 : 0);
  RegCloseKey(key);
  RepaintTodayIfInFront();
}

void PublishStatus() {
  HKEY key = CreateKivoKey(nullptr);
  if (!key) return;
  WCHAR name[64];
  // Copied first, so the lock is already released during the slower registry write.
  CopyOperatorName(name);
  WriteRegString(key, u"Opr", name);
  // The order is forwarding, alarm, cellular data, external power: an alarm set on external power
  // alone gives 0101.
  const WCHAR flags[5] = {callForwardActive ? u'1' : u'0', alarmSet ? u'1' : u'0',
                          cellularDataUp ? u'1' : u'0', onExternalPower ? u'1' : u'0', 0};
  WriteRegString(key, u"Flags", flags);
  WriteRegNumber(key, u"BTRY", batteryPercent.load());
  WriteRegNumber(key, u"MEM", memoryFreePercent.load());
  WriteRegNumber(key, u"AVAIL", static_cast<int>(availableBytes.load()));
  RegCloseKey(key);
  RefreshIcons();
  RepaintTodayIfInFront();
}

void ReloadPhoneProfileSelection() {
  if (HKEY key = OpenKivoKey(nullptr)) {
    int number = 0;
    if (ReadRegNumber(key, u"phnProfile", number)) currentPhoneProfile = number;
    RegCloseKey(key);
  }
  // -1 means no profile is selected; the loaded profile and the vibrate flag then stay as they
  // were.
  if (currentPhoneProfile.load() == -1) return;
  LoadPhoneProfile(currentPhoneProfile.load());
  vibrateOnCallResponse = LoadedPhoneProfile.callVibrate != 0;
}

bool MessengerAutoSignInWanted() { return messengerAfterCall || messengerOnNewGprs; }
