// The item's profile row opens the phone profile list; a new choice is applied to the device at
// once (the list itself writes "phnProfile" and tells the resident program).
#include "profiles/ProfileDialogs.h"
#include "profiles/SoundSettings.h"
#include "today/Today.h"

void RunPhoneProfileDialog() {
  if (ProfileListDialog(GetForegroundWindow())) ApplyPhoneProfile();
}
