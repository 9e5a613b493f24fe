// The driver's side of the Today screen (tests, scenario scripts): reloading its items as the
// Today settings page does after a change. Runs outside the device (no simulated thread).
#pragma once

namespace ppc::kernel {
class Device;
}

namespace ppc::shell {

// Asks the Today screen to unload its items and load the registered ones again, and lets the
// device run until it is idle. False when there is no Today screen (the device is not booted).
bool reload_today(kernel::Device& device);

}  // namespace ppc::shell
