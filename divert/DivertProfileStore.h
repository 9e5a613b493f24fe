// The eight call divert profiles (Software\Kivo\KivoPlus\C0..C7) and the one working record,
// LoadedDivertProfile, that the dialogs, the divert engine and the matcher share.
#pragma once

#include "ppc/types.h"

struct DivertProfile {
  WCHAR name[80];
  WCHAR all[80];     // unconditional
  WCHAR na[80];      // unreachable
  WCHAR busy[80];
  WCHAR noAnswer[80];
};

enum : int { kDivertProfileCount = 8, kDivertStateUnknown = 255 };

extern DivertProfile LoadedDivertProfile;

void LoadDivertProfile(int index);
void SaveDivertProfile(int index);
void WriteDefaultDivertProfiles();
