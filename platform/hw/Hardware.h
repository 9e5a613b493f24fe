// The handset's hardware as the platform sees it: the sound chip's master volume, and (as later
// parts add them) the battery, the vibrator and the display. Each value has the API face the
// programs call and a lever the driver pulls; a change is traced.
#pragma once

#include <atomic>
#include <cstdint>

#include "ppc/types.h"

namespace ppc::kernel {
class Trace;
}

namespace ppc::hw {

class Hardware {
 public:
  explicit Hardware(kernel::Trace& trace) : trace_(trace) {}

  DWORD master_volume() const { return master_volume_.load(); }
  void set_master_volume(DWORD volume);

 private:
  kernel::Trace& trace_;
  // The level the first-run "Normal" profile gives (4 of 5 on both channels).
  std::atomic<DWORD> master_volume_{0xCCCCCCCCu};
};

// The calling simulated thread's device's hardware (defined by the kernel).
Hardware& current_hardware();

}  // namespace ppc::hw
