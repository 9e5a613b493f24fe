// The resident program's side of the phone profile list dialog: its current profile is
// currentPhoneProfile, and a new choice is persisted with the other settings ("phnProfile").
#include <atomic>

#include "profiles/ProfileDialogs.h"
#include "resident/SettingsStore.h"

extern std::atomic<int> currentPhoneProfile;

int CurrentPhoneProfileIndex() { return currentPhoneProfile.load(); }

void SetCurrentPhoneProfileIndex(int index) { currentPhoneProfile = index; }

void PersistCurrentPhoneProfileIndex(HWND) { SaveSettings(); }
