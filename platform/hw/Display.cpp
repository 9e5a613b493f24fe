/*
 * Carries out a turn in a fixed order: the new angle is stored first, then traced, then the shell
 * gets portrait for 0 and landscape for 90 or 270.
 */
#include "hw/Display.h"

#include "hw/Hardware.h"
#include "kernel/Device.h"
#include "shell/ScreenLevers.h"

namespace ppc::hw {

void turn_display(kernel::Device& device, int angle) {
  Display& display = device.hardware().display();
  if (!Display::valid_angle(angle) || display.angle() == angle) return;
  display.set_angle(angle);
  device.trace().record("display.orientation", {{"angle", std::to_string(angle)}});
  shell::set_screen_orientation(
      device, angle == 0 ? gdi::ScreenOrientation::Portrait : gdi::ScreenOrientation::Landscape);
}

}  // namespace ppc::hw
