// Applying the loaded phone profile to the device (master volume, the ControlPanel sound
// values, the taskbar's volume popup) and reading the device's sound state back to tell
// whether it still matches the current profile. Built into both deliverables.
#pragma once

#include "ppc/types.h"

extern WCHAR RingDirectory[260];

void SetSoundVolumes(int systemLevel, int ringerLevel);
void SetRingTone(const WCHAR* sound, int ringType);
int UseTaskbarVolumePopup(int mode);
void ApplyPhoneProfile();
void ReadSoundLevels(int* systemLevel, int* ringerLevel);
void ReadRingTone(WCHAR* sound, int* ringType);
#ifndef KIVO_TODAY_PLUGIN
// Does nothing while a profile dialog is open (it owns LoadedPhoneProfile then).
void CheckPhoneProfileMatch();
#endif
void LoadRingDirectory();

// A level 0..5 as the wave-out volume word (both channels), and back.
DWORD PackVolume(int level);
int UnpackVolume(DWORD volume);
