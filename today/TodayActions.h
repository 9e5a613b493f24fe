// The item's actions that reach the system: the special shortcut codes, documents opened
// through the shell.
#pragma once

#include "ppc/types.h"

// "*.1" to "*.6" open control panel pages, "*.7" restarts the device after a confirmation; any
// other code does nothing.
void RunSpecialAction(WCHAR code);
// Restarts the device (the HAL's reboot control).
void RestartDevice();
// Has the shell open `path` with the verb "Open".
void OpenDocument(const WCHAR* path);
