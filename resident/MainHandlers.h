// What the main window hands to the other parts of the program. Each function belongs to the
// part named beside it; the ones whose part is not built yet do nothing.
#pragma once

#include "ppc/types.h"

// Common controls (list views, trackbars, ...) for the dialogs.
void InitializeCommonControls();

// Phone and messenger hooks: the hook thread, the phone window's replaced procedures, the
// vibrate pulse when a call is answered.
DWORD HookThread(LPVOID);
// Puts the saved procedures back on the phone windows that were hooked, while they still run
// the replacements.
void UnhookPhoneWindow();
void VibratePulse();
LRESULT PhoneWindowHook(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT PhoneChildHook(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Status sources: the values each status tick polls.
#include "resident/StatusSources.h"

// Dialogs and menus of later parts. Each returns what its dialog returned (0: cancelled).
void ShowOptions(HWND owner);
int RunPhoneProfileList(HWND owner);
int RunDivertProfileList(HWND owner);

// The messenger and phone-settings hooks installed by the watch tick.
LRESULT MessengerWindowHook(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT PhoneSettingsDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
