// The soft reset: every program ends, the registry and the files stay, and the device boots again
// (the shell, then the Startup folder). It runs as a short-lived simulated process of its own,
// \Windows\reboot (the ending programs cannot run it themselves); the trace records "reboot"
// when it begins and "boot" when the device starts again.
#pragma once

#include "ppc/types.h"

namespace ppc::kernel {
class Device;
}

namespace ppc::hw {

// Starts the soft reset; it happens when the device next runs. Returns the id of the process
// that carries it out, 0 when it could not be started. Not to be called with the kernel lock held.
DWORD start_reboot(kernel::Device& device);

}  // namespace ppc::hw
