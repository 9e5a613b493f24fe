// The program's notification icons: the main icon with its divert animation, and the twelve
// status and shortcut icons. They change on the GUI thread only.
#pragma once

#include "ppc/types.h"

void AddMainIcon(HWND owner);
void RemoveAllIcons(HWND owner);
// Brings the status icons in line with the settings and status values. On another thread than
// the GUI thread it asks the main window to do it (MSG_REFRESH_ICONS).
void RefreshIcons();
// The main window's answer to MSG_REFRESH_ICONS.
void OnRefreshIconsRequest();
// true: the next animation frame; false: the normal main icon again.
void AnimateMainIcon(bool step);
// Whether the main icon shows an animation frame.
bool MainIconAnimating();
bool MessengerIconShown();
