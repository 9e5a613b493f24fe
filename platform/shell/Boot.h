// Booting a device as the handset does: the shell's own programs first, then every program
// named in the Startup folder (\Windows\StartUp), in the folder's order. The boot only starts
// processes; they run when the driver lets time pass.
#pragma once

#include <string>

namespace ppc::kernel {
class Device;
}

namespace ppc::shell {

// Returns false with `error` when a program the boot itself needs cannot be started. A broken
// entry in the Startup folder is recorded in the trace ("boot.startup-skipped") and skipped.
bool boot_device(kernel::Device& device, std::string& error);

// Programs the shell starts before the Startup folder; later layers add theirs (the taskbar,
// the Today screen, the phone program).
void add_boot_program(kernel::Device& device, std::u16string path, std::u16string command_line);

}  // namespace ppc::shell
