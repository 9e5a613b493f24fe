// The program's notification icons: the main icon with its divert animation, and the twelve
// status and shortcut icons.
#pragma once

#include "ppc/types.h"

void AddMainIcon(HWND owner);
void RemoveAllIcons(HWND owner);
// Brings the status icons in line with the settings and status values.
void RefreshIcons();
// true: the next animation frame; false: the normal main icon again.
void AnimateMainIcon(bool step);
bool MessengerIconShown();
