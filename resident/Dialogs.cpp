// The dialogs the main window opens.
#include "profiles/ProfileDialogs.h"
#include "resident/MainHandlers.h"

void InitializeCommonControls() {}
int RunPhoneProfileList(HWND owner) { return ProfileListDialog(owner); }
