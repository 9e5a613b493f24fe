// The plug-in's own battery and memory measurements, taken on one refresh in eight (the
// published values serve the others). They are the resident program's readers, built in.
#pragma once

#include "ppc/types.h"

// The battery charge 0..100, or 255 when unknown.
int MeasureBattery();
// The free share of program memory and storage; sets `availBytes` to the free amount.
int MeasureMemory(DWORD& availBytes);
