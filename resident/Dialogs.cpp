// The dialogs the main window opens.
// NOTE: the Options, phone profile list and divert list dialogs come with the dialog manager;
// until then each returns as if cancelled.
#include "resident/MainHandlers.h"

void InitializeCommonControls() {}
void ShowOptions(HWND) {}
int RunPhoneProfileList(HWND) { return 0; }
int RunDivertProfileList(HWND) { return 0; }
