// The eight phone profiles (Software\Kivo\KivoPlus\P0..P7) and the one working record through
// which every reader and writer goes. Built into both deliverables; only the resident program
// keeps vibrateOnCallResponse and writes the first-run defaults.
#pragma once

#include "ppc/types.h"

struct PhoneProfile {
  WCHAR name[80];
  WCHAR sound[260];
  int sysVol;
  int phnVol;
  int ringType;
  int vibrate;
  int callVibrate;
};

// Ring type n takes its name from string kStringRingType0 + n and its ring script from
// kStringRingScript0 + n (resources/shared/SharedIds.h).
enum : int { kPhoneProfileCount = 8, kRingTypeCount = 7, kSilentRingType = 6 };

extern PhoneProfile LoadedPhoneProfile;
extern HINSTANCE instanceHandle;

void LoadPhoneProfile(int index);
// True when the registry took every value.
bool SavePhoneProfile(int index);
bool PhoneProfilesMissing();
#ifndef KIVO_TODAY_PLUGIN
void WriteDefaultPhoneProfiles();
#endif
