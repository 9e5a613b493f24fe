#include "resident/SettingsStore.h"

#include "Resident.h"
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
WCHAR operatorName[64] = {};

namespace {

constexpr int kSettingsLength = 17;
constexpr int kVibratePosition = 9;

// The flag behind each character of "Settings"; position 9 has none of its own.
std::atomic<bool>* const kSettingsFlags[kSettingsLength] = {
    &showAlarmIcon,      &showGprsIcon,       &showForwardIcon,      &showDivertProfileIcon,
    &showPhoneProfileIcon, &showBatteryIcon,  &showMemoryIcon,       &showExplorerIcon,
    &showCardIcon,       nullptr,             &showCalculatorIcon,   &enableAddSender,
    &messengerAfterCall, &enableDivertProfiles, &showMessengerIcon,  &messengerOnNewGprs,
    &showNotesIcon,
};

// Reads a string value into a zero-filled 512-byte buffer, as every reader of the key does.
// Returns the number of characters before the terminator, or -1 when it cannot be read.
int ReadString(HKEY key, LPCWSTR name, WCHAR (&buffer)[256]) {
  for (auto& c : buffer) c = 0;
  DWORD type = 0, size = sizeof buffer;
  if (RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size) !=
      ERROR_SUCCESS)
    return -1;
  int length = 0;
  while (length < 256 && buffer[length]) ++length;
  return length;
}

bool ReadNumber(HKEY key, LPCWSTR name, int& value) {
  DWORD number = 0, type = 0, size = sizeof number;
  if (RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&number), &size) !=
      ERROR_SUCCESS)
    return false;
  value = static_cast<int>(number);
  return true;
}

void WriteString(HKEY key, LPCWSTR name, const WCHAR* text) {
  DWORD length = 0;
  while (text[length]) ++length;
  RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text),
                 (length + 1) * sizeof(WCHAR));
}

void WriteNumber(HKEY key, LPCWSTR name, int value) {
  DWORD number = static_cast<DWORD>(value);
  RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number), sizeof number);
}

// Opens "Software", then creates "Kivo" and "KivoPlus" level by level. Null on any failure.
HKEY OpenProgramKey() {
  HKEY software = nullptr, kivo = nullptr, program = nullptr;
  DWORD disposition = 0;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, u"Software", 0, KEY_ALL_ACCESS, &software) != ERROR_SUCCESS)
    return nullptr;
  LONG result = RegCreateKeyExW(software, u"Kivo", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &kivo,
                                &disposition);
  RegCloseKey(software);
  if (result != ERROR_SUCCESS) return nullptr;
  result = RegCreateKeyExW(kivo, u"KivoPlus", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &program,
                           &disposition);
  RegCloseKey(kivo);
  return result == ERROR_SUCCESS ? program : nullptr;
}

}  // namespace

void RepaintTodayIfInFront() {
  HWND today = FindWindowW(u"DesktopExplorerWindow", nullptr);
  if (today && GetForegroundWindow() == today) InvalidateRect(today, nullptr, TRUE);
}

void LoadSettings() {
  largeIcons = true;
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Kivo\\KivoPlus", 0, KEY_ALL_ACCESS, &key) !=
      ERROR_SUCCESS)
    return;
  WCHAR text[256];
  const int settingsLength = ReadString(key, u"Settings", text);
  if (settingsLength < 2) {
    enableDivertProfiles = true;
  } else {
    for (int i = 0; i < kSettingsLength; ++i)
      if (kSettingsFlags[i]) *kSettingsFlags[i] = text[i] == u'1';
  }
  if (ReadString(key, u"OPTION", text) >= 1) {
    if (text[0] == u'B') largeIcons = true;
    else if (text[0] == u'S') largeIcons = false;
  }
  if (ReadString(key, u"ShowDate", text) >= 1) showDate = text[0] == u'Y';
  int number = 0;
  if (ReadNumber(key, u"fwdProfile", number)) currentDivertProfile = number;
  if (ReadNumber(key, u"phnProfile", number)) currentPhoneProfile = number;
  RegCloseKey(key);
}

void SaveSettings() {
  HKEY key = OpenProgramKey();
  if (!key) return;
  WCHAR settings[kSettingsLength + 1];
  for (int i = 0; i < kSettingsLength; ++i) {
    const bool on = i == kVibratePosition ? vibrateOnCallResponse.load() : kSettingsFlags[i]->load();
    settings[i] = on ? u'1' : u'0';
  }
  settings[kSettingsLength] = 0;
  WriteString(key, u"Settings", settings);
  WriteString(key, u"OPTION", largeIcons ? u"B" : u"S");
  WriteString(key, u"ShowDate", showDate ? u"Y" : u"N");
  WriteNumber(key, u"phnProfile", currentPhoneProfile.load());
  WriteNumber(key, u"fwdProfile", currentDivertProfile.load());
  WriteNumber(key, u"fwdinprogress", divertInProgress.load() ? 1 : 0);
  RegCloseKey(key);
  RepaintTodayIfInFront();
}

void PublishStatus() {
  HKEY key = OpenProgramKey();
  if (!key) return;
  WriteString(key, u"Opr", operatorName);
  const WCHAR flags[5] = {callForwardActive ? u'1' : u'0', alarmSet ? u'1' : u'0',
                          cellularDataUp ? u'1' : u'0', onExternalPower ? u'1' : u'0', 0};
  WriteString(key, u"Flags", flags);
  WriteNumber(key, u"BTRY", batteryPercent.load());
  WriteNumber(key, u"MEM", memoryFreePercent.load());
  WriteNumber(key, u"AVAIL", static_cast<int>(availableBytes.load()));
  RegCloseKey(key);
  RefreshIcons();
  RepaintTodayIfInFront();
}

void ReloadPhoneProfileSelection() {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Kivo\\KivoPlus", 0, KEY_ALL_ACCESS, &key) ==
      ERROR_SUCCESS) {
    int number = 0;
    if (ReadNumber(key, u"phnProfile", number)) currentPhoneProfile = number;
    RegCloseKey(key);
  }
  if (currentPhoneProfile.load() == -1) return;
  LoadPhoneProfile(currentPhoneProfile.load());
  vibrateOnCallResponse = LoadedPhoneProfile.callVibrate != 0;
}

bool MessengerAutoSignInWanted() { return messengerAfterCall || messengerOnNewGprs; }
