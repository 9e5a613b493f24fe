// The status sources the status tick polls: the alarm, the battery and memory (DeviceReaders.h),
// the cellular data connection and the messenger's stored password, and hanging up the
// cellular data connection. Plain functions without state of their own.
#pragma once

#include "DeviceReaders.h"
#include "ppc/types.h"

// Whether an alarm is enabled in one of the three clock keys.
bool PollAlarm();
// Whether the device's own address is not the loopback address.
bool HasRealAddress();
// Whether the first connected data connection runs over a cellular device.
bool PollCellularData();
// Hangs up the cellular data connection (and connections still being set up before it).
void HangUpCellularData();
// Whether the messenger has a password stored.
bool MessengerPasswordStored();
