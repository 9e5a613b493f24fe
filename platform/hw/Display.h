// The display's orientation: 0 (upright, 240 x 320), 90 or 270 degrees (320 x 240). A turn is
// made once, here, for the API (ChangeDisplaySettingsEx) and the driver's lever alike: the
// framebuffer turns, every top-level window hears WM_SETTINGCHANGE, and the trace records
// "display.orientation" with the new "angle".
#pragma once

#include <atomic>

namespace ppc::kernel {
class Device;
}

namespace ppc::hw {

class Display {
 public:
  int angle() const { return angle_.load(); }
  void set_angle(int angle) { angle_ = angle; }

  static bool valid_angle(int angle) { return angle == 0 || angle == 90 || angle == 270; }

 private:
  std::atomic<int> angle_{0};
};

// Turns the display of `device` to `angle` (valid_angle). Turning to the angle it already has
// changes nothing and tells nobody. Not to be called with the kernel lock held.
void turn_display(kernel::Device& device, int angle);

}  // namespace ppc::hw
