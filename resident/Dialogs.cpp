// The dialogs the main window opens.
// NOTE: the Options and phone profile list dialogs come with the dialog manager;
// until then each returns as if cancelled.
#include "resident/MainHandlers.h"

void InitializeCommonControls() {}
void ShowOptions(HWND) {}
int RunPhoneProfileList(HWND) { return 0; }
