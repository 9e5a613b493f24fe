// The divert engine's entry points used by the main window: the line-status thread and the
// divert-apply thread.
#pragma once

#include "ppc/types.h"

// Starts the line-status thread with `mode` (0: refresh the operator and save the settings;
// 1: also read the current forwarding) unless one is running.
void RequestLineStatus(int mode);
// Starts the divert-apply thread for currentDivertProfile.
void StartDivertApply();
