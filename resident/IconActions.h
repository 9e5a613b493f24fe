// The actions behind the main window's icon taps and private messages: program launches, the
// quick menu, tip windows, the alarm page automation, the messenger, the divert and phone
// profile choices and the network error box.
#pragma once

#include "ppc/types.h"

// The handle SetForegroundWindow takes to bring a window up together with its owned windows.
HWND WithOwnedWindows(HWND window);

// Starts a program with an optional command line and does not wait for it.
void StartProgram(LPCWSTR program, LPCWSTR commandLine);

void ToggleQuickMenu();
void OpenAlarmPage();
void ShowBatteryTip();
void ShowMemoryTip();
void BringMessengerToFront();
void ChooseDivertProfile();
void ChoosePhoneProfile();
void ShowNetworkError();
void MessengerSignInStep(int step);

// The memory tip's text for these figures.
void FormatMemoryTip(WCHAR* buffer, int size, int percent, DWORD available);
