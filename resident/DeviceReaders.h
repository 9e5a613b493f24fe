// The battery and memory readers. Both deliverables carry them (the Today plug-in polls the
// battery and memory itself), so they depend on nothing but the platform: each deliverable
// defines its own availableBytes.
#pragma once

#include <atomic>

#include "ppc/types.h"

// The free bytes of program memory and storage together, as the last PollMemory found them.
extern std::atomic<DWORD> availableBytes;

// The battery level in percent (255 when unknown); sets onExternalPower when the charger is in.
int PollBattery(bool& onExternalPower);
// The free share of program memory and storage together, 0..100; sets availableBytes.
int PollMemory();
