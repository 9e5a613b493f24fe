// The eight call divert profiles (Software\Kivo\KivoPlus\C0..C7) and the one working record,
// LoadedDivertProfile, that the dialogs, the divert engine and the matcher share.
#pragma once

#include "ppc/types.h"

struct DivertProfile {
  WCHAR name[80];
  WCHAR all[80];  // unconditional
  WCHAR na[80];   // unreachable
  WCHAR busy[80];
  WCHAR noAnswer[80];
};

enum : int { kDivertProfileCount = 8, kDivertStateUnknown = 255 };

extern DivertProfile LoadedDivertProfile;

void LoadDivertProfile(int index);
// The same into a record of the caller's own: the worker threads and the matcher read profiles
// this way, so that they never touch the record the dialogs work on.
void ReadDivertProfile(int index, DivertProfile& record);
void SaveDivertProfile(int index);
void WriteDefaultDivertProfiles();
