// The driver's levers on the phone program. Call from outside the device.
#pragma once

#include <string>

#include "ppc/types.h"

namespace ppc::kernel {
class Device;
}

namespace ppc::apps {

// The phone program restarts: it shuts down (its windows are destroyed) and is started again,
// with a new phone window. Lets the device settle. False with `error` set when the phone program
// was not running or did not come back.
bool restart_phone(kernel::Device& device, std::string& error);
// The phone window, or null when the phone program is not running.
HWND phone_window(kernel::Device& device);

}  // namespace ppc::apps
