// The settings store: the program's options, selections and published status under
// HKEY_CURRENT_USER\Software\Kivo\KivoPlus, which is also how the Today plug-in learns the
// program's state. The in-memory values are the truth while the program runs.
#pragma once

#include <atomic>

#include "ppc/types.h"

// Option flags, in the order of the "Settings" string's characters (position 9 is
// vibrateOnCallResponse, which is only ever written).
extern std::atomic<bool> showAlarmIcon;
extern std::atomic<bool> showGprsIcon;
extern std::atomic<bool> showForwardIcon;
extern std::atomic<bool> showDivertProfileIcon;
extern std::atomic<bool> showPhoneProfileIcon;
extern std::atomic<bool> showBatteryIcon;
extern std::atomic<bool> showMemoryIcon;
extern std::atomic<bool> showExplorerIcon;
extern std::atomic<bool> showCardIcon;
extern std::atomic<bool> showCalculatorIcon;
extern std::atomic<bool> enableAddSender;
extern std::atomic<bool> messengerAfterCall;
extern std::atomic<bool> enableDivertProfiles;
extern std::atomic<bool> showMessengerIcon;
extern std::atomic<bool> messengerOnNewGprs;
extern std::atomic<bool> showNotesIcon;
extern std::atomic<bool> largeIcons;
extern std::atomic<bool> showDate;

// The published operator name (or the text standing in for it). The line-status thread writes
// it while the GUI thread publishes it, so it is read and written whole under a small lock.
void SetOperatorName(const WCHAR* name);
void CopyOperatorName(WCHAR (&buffer)[64]);

void LoadSettings();
void SaveSettings();
void PublishStatus();
void ReloadPhoneProfileSelection();

// True when an automatic messenger sign-in is wanted at all.
bool MessengerAutoSignInWanted();

// Repaints the Today screen when it is the foreground window.
void RepaintTodayIfInFront();
