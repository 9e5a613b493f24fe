#include "profiles/PhoneProfileStore.h"

#include "profiles/KivoRegistry.h"
#include "ppc/resources.h"

#ifndef KIVO_TODAY_PLUGIN
#include <atomic>

#include "KivoplusIds.h"
#include "divert/DivertProfileStore.h"
extern std::atomic<bool> vibrateOnCallResponse;
#endif

PhoneProfile LoadedPhoneProfile = {};

namespace {

void ProfileKeyName(WCHAR (&name)[8], int index) {
  // "P%d": the index in decimal without padding.
  char digits[12];
  int n = 0;
  unsigned value = index < 0 ? static_cast<unsigned>(-static_cast<long long>(index)) : index;
  do {
    digits[n++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value && n < 11);
  int i = 0;
  name[i++] = u'P';
  if (index < 0) name[i++] = u'-';
  while (n > 0 && i < 7) name[i++] = digits[--n];
  name[i] = 0;
}

}  // namespace

void LoadPhoneProfile(int index) {
  LoadedPhoneProfile = PhoneProfile{};
  WCHAR keyName[8];
  ProfileKeyName(keyName, index);
  HKEY key = OpenKivoKey(keyName);
  if (!key) return;
  WCHAR text[256];
  // A stored name longer than the field holds is cut to the field's 79 characters.
  if (ReadRegString(key, u"Name", text) >= 0) CopyString(LoadedPhoneProfile.name, 80, text);
  if (ReadRegString(key, u"Sound", text) >= 0) CopyString(LoadedPhoneProfile.sound, 260, text);
  int number = 0;
  if (ReadRegNumber(key, u"SYSVOL", number)) LoadedPhoneProfile.sysVol = number;
  if (ReadRegNumber(key, u"PHNVOL", number)) LoadedPhoneProfile.phnVol = number;
  if (ReadRegNumber(key, u"RINGTYPE", number)) LoadedPhoneProfile.ringType = number;
  if (ReadRegNumber(key, u"VIBRATE", number)) LoadedPhoneProfile.vibrate = number != 0;
  if (ReadRegNumber(key, u"CALLVIBRATE", number)) {
    LoadedPhoneProfile.callVibrate = number != 0;
#ifndef KIVO_TODAY_PLUGIN
    vibrateOnCallResponse = LoadedPhoneProfile.callVibrate != 0;
#endif
  }
  RegCloseKey(key);
}

bool SavePhoneProfile(int index) {
  WCHAR keyName[8];
  ProfileKeyName(keyName, index);
  HKEY key = CreateKivoKey(keyName);
  if (!key) return false;
  // Every value is written even after one failed, so that as much as possible is kept.
  bool saved = WriteRegString(key, u"Name", LoadedPhoneProfile.name);
  saved = WriteRegString(key, u"Sound", LoadedPhoneProfile.sound) && saved;
  saved = WriteRegNumber(key, u"SYSVOL", LoadedPhoneProfile.sysVol) && saved;
  saved = WriteRegNumber(key, u"PHNVOL", LoadedPhoneProfile.phnVol) && saved;
  saved = WriteRegNumber(key, u"RINGTYPE", LoadedPhoneProfile.ringType) && saved;
  saved = WriteRegNumber(key, u"VIBRATE", LoadedPhoneProfile.vibrate ? 1 : 0) && saved;
  saved = WriteRegNumber(key, u"CALLVIBRATE", LoadedPhoneProfile.callVibrate ? 1 : 0) && saved;
  RegCloseKey(key);
  return saved;
}

bool PhoneProfilesMissing() {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Kivo\\KivoPlus\\P0", 0, KEY_ALL_ACCESS, &key) !=
      ERROR_SUCCESS)
    return true;
  RegCloseKey(key);
  return false;
}

#ifndef KIVO_TODAY_PLUGIN
void WriteDefaultPhoneProfiles() {
  struct Defaults {
    int sysVol, phnVol, ringType, vibrate, callVibrate;
  };
  static const Defaults kDefaults[kPhoneProfileCount] = {
      {4, 4, 4, 0, 1}, {0, 0, 6, 0, 1}, {5, 5, 4, 0, 1}, {0, 0, 6, 1, 1},
      {5, 5, 0, 0, 1}, {2, 2, 0, 0, 0}, {2, 2, 0, 0, 0}, {2, 2, 0, 0, 0},
  };
  for (int n = 0; n < kPhoneProfileCount; ++n) {
    LoadedPhoneProfile = PhoneProfile{};
    LoadStringW(instanceHandle, kStringPhoneProfile0 + n, LoadedPhoneProfile.name, 80);
    CopyString(LoadedPhoneProfile.sound, 260, u"Windows Default .wav");
    LoadedPhoneProfile.sysVol = kDefaults[n].sysVol;
    LoadedPhoneProfile.phnVol = kDefaults[n].phnVol;
    LoadedPhoneProfile.ringType = kDefaults[n].ringType;
    LoadedPhoneProfile.vibrate = kDefaults[n].vibrate;
    LoadedPhoneProfile.callVibrate = kDefaults[n].callVibrate;
    SavePhoneProfile(n);
  }
  WriteDefaultDivertProfiles();
}
#endif
