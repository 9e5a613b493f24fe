/*
 * Checks the driver's wide arguments before narrowing them to the hardware's types, then hands
 * them to the device's Hardware object. A refused value fills `error` and leaves the hardware as
 * it was. The readers pass the present state straight through.
 */
#include "hw/HardwareLevers.h"

#include "hw/Display.h"
#include "hw/Hardware.h"
#include "hw/Reboot.h"
#include "kernel/Device.h"

namespace ppc::hw {

bool set_battery(kernel::Device& device, int percent, bool charger, std::optional<int> flags,
                 std::string& error) {
  // The range is tested on the int because the later cast to BYTE would wrap: 300 would arrive as
  // 44.
  if ((percent < 0 || percent > 100) && percent != kLevelUnknown) {
    error = "a battery level is 0 to 100, or 255 for unknown, not " + std::to_string(percent);
    return false;
  }
  if (flags && (*flags < 0 || *flags > 255)) {
    error = "battery flags are 0 to 255, not " + std::to_string(*flags);
    return false;
  }
  // Null has to stay null, since it asks the battery to derive the flags, while 0 is an explicit
  // reading with no flag set.
  std::optional<BYTE> byte_flags;
  if (flags) byte_flags = static_cast<BYTE>(*flags);
  device.hardware().battery().set(static_cast<BYTE>(percent), charger, byte_flags);
  return true;
}

BatteryState battery_state(kernel::Device& device) { return device.hardware().battery().state(); }

bool set_program_memory(kernel::Device& device, std::uint64_t total, std::uint64_t free,
                        std::string& error) {
  // A total of 4294967296 would be cast to 0. Free needs no limit of its own: the next check keeps
  // it at or below a total that fits.
  if (total > 0xFFFFFFFFull) {
    error = "program memory is at most 4294967295 bytes";
    return false;
  }
  if (free > total) {
    error = "free memory cannot exceed the total";
    return false;
  }
  return device.hardware().memory().set_program(static_cast<std::uint32_t>(total),
                                                static_cast<std::uint32_t>(free));
}

// Storage figures stay 64-bit all the way down, so only their relation is checked.
bool set_storage(kernel::Device& device, std::uint64_t total, std::uint64_t free,
                 std::string& error) {
  if (free > total) {
    error = "free storage cannot exceed the total";
    return false;
  }
  return device.hardware().memory().set_storage(total, free);
}

MemoryFigures memory_figures(kernel::Device& device) {
  return device.hardware().memory().figures();
}

DWORD master_volume(kernel::Device& device) { return device.hardware().master_volume(); }

void set_master_volume(kernel::Device& device, DWORD volume) {
  device.hardware().set_master_volume(volume);
}

bool vibrator_on(kernel::Device& device) { return device.hardware().vibrator().on(); }

std::optional<std::uint64_t> last_vibration_ms(kernel::Device& device) {
  return device.hardware().vibrator().last_pulse_ms();
}

bool set_display_orientation(kernel::Device& device, int angle, std::string& error) {
  if (!Display::valid_angle(angle)) {
    error = "the display turns to 0, 90 or 270 degrees, not " + std::to_string(angle);
    return false;
  }
  turn_display(device, angle);
  return true;
}

int display_orientation(kernel::Device& device) { return device.hardware().display().angle(); }

bool soft_reset(kernel::Device& device) { return start_reboot(device) != 0; }

// Counted from the trace, where the reset process records "reboot" once it runs, so a reset that
// has been started but has not yet run is not included.
int reboot_count(kernel::Device& device) {
  return static_cast<int>(device.trace().events_of("reboot").size());
}

}  // namespace ppc::hw
