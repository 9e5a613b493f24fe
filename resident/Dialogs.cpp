// The dialogs the main window opens.
// NOTE: the Options dialog comes with its own pages; until then it returns as if cancelled.
#include "profiles/ProfileDialogs.h"
#include "resident/MainHandlers.h"

void InitializeCommonControls() {}
void ShowOptions(HWND) {}
int RunPhoneProfileList(HWND owner) { return ProfileListDialog(owner); }
