// The driver's side of the hardware (tests, scenario scripts, the web screen): the battery with
// its charger, program memory and storage. Each lever changes the device's state the way the
// hardware would change; programs see it at their next reading. Safe to call from any host
// thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "hw/Battery.h"
#include "hw/Memory.h"
#include "ppc/types.h"

namespace ppc::kernel {
class Device;
}

namespace ppc::hw {

// A new battery reading: `percent` 0..100 or 255 (unknown), the charger in or out, and the
// driver's flags (null: the flags the level and the charger give). False with `error` for a
// level or flags out of range.
bool set_battery(kernel::Device& device, int percent, bool charger, std::optional<int> flags,
                 std::string& error);
BatteryState battery_state(kernel::Device& device);

// Program memory (32-bit figures) and storage. False with `error` when free exceeds total or
// a figure does not fit.
bool set_program_memory(kernel::Device& device, std::uint64_t total, std::uint64_t free,
                        std::string& error);
bool set_storage(kernel::Device& device, std::uint64_t total, std::uint64_t free,
                 std::string& error);
MemoryFigures memory_figures(kernel::Device& device);

// The sound chip's master volume (waveOutSetVolume's form: left channel in the low word).
DWORD master_volume(kernel::Device& device);
void set_master_volume(kernel::Device& device, DWORD volume);

// The vibrator: whether it runs now, and the length of its last finished pulse (null before
// the first).
bool vibrator_on(kernel::Device& device);
std::optional<std::uint64_t> last_vibration_ms(kernel::Device& device);

// The display's orientation in degrees: 0, 90 or 270. Turning it tells every top-level window
// (WM_SETTINGCHANGE) and records "display.orientation". False with `error` for another angle.
bool set_display_orientation(kernel::Device& device, int angle, std::string& error);
int display_orientation(kernel::Device& device);

// A soft reset, as the HAL's reboot request makes it (see hw/Reboot.h); it happens when the
// device next runs. False when it cannot be started.
bool soft_reset(kernel::Device& device);
// How many soft resets the device has had since it was opened.
int reboot_count(kernel::Device& device);

}  // namespace ppc::hw
