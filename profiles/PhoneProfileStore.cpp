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

// The profiles are there when every one of the eight has all its values. The first run writes P0
// last, so a first run cut short (a kill, a power loss) leaves no P0 or an incomplete set, and
// the defaults are written again at the next start; a finished one is never redone.
bool PhoneProfilesMissing() {
  static const WCHAR* const kValues[] = {u"Name",     u"Sound",   u"SYSVOL",     u"PHNVOL",
                                         u"RINGTYPE", u"VIBRATE", u"CALLVIBRATE"};
  for (int n = 0; n < kPhoneProfileCount; ++n) {
    WCHAR keyName[8];
    ProfileKeyName(keyName, n);
    HKEY key = OpenKivoKey(keyName);
    if (!key) return true;
    bool complete = true;
    for (const WCHAR* value : kValues)
      complete = complete &&
                 RegQueryValueExW(key, value, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
    RegCloseKey(key);
    if (!complete) return true;
  }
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
  // P0 last: its presence, with the others complete, says the first run finished.
  auto write = [&](int n) {
    LoadedPhoneProfile = PhoneProfile{};
    LoadStringW(instanceHandle, kStringPhoneProfile0 + n, LoadedPhoneProfile.name, 80);
    CopyString(LoadedPhoneProfile.sound, 260, u"Windows Default .wav");
    LoadedPhoneProfile.sysVol = kDefaults[n].sysVol;
    LoadedPhoneProfile.phnVol = kDefaults[n].phnVol;
    LoadedPhoneProfile.ringType = kDefaults[n].ringType;
    LoadedPhoneProfile.vibrate = kDefaults[n].vibrate;
    LoadedPhoneProfile.callVibrate = kDefaults[n].callVibrate;
    SavePhoneProfile(n);
  };
  for (int n = 1; n < kPhoneProfileCount; ++n) write(n);
  WriteDefaultDivertProfiles();
  write(0);
}
#endif
