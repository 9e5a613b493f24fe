// The driver's lever on the device clock: setting the date and time, as the user would in the
// clock settings (tests, scenario scripts and the web screen call it from outside the device).
#pragma once

#include "ppc/types.h"

namespace ppc::kernel {

class Device;

// Sets the clock's UTC time (the local time keeps its offset). False for a time that is no
// calendar time.
bool set_utc_time(Device& device, const SYSTEMTIME& utc);

}  // namespace ppc::kernel
