// The handset's hardware as the platform sees it: the sound chip's master volume, the battery and
// its charger, the RAM (program memory and storage), and (as later parts add them) the vibrator
// and the display. Each value has the API face the programs call and a lever the driver pulls;
// a change is traced.
#pragma once

#include <atomic>
#include <cstdint>

#include "hw/Battery.h"
#include "hw/Display.h"
#include "hw/Memory.h"
#include "hw/Vibrator.h"
#include "ppc/types.h"

namespace ppc::kernel {
class Trace;
}

namespace ppc::hw {

class Hardware {
 public:
  explicit Hardware(kernel::Trace& trace)
      : trace_(trace), battery_(trace), memory_(trace), vibrator_(trace) {}

  DWORD master_volume() const { return master_volume_.load(); }
  void set_master_volume(DWORD volume);

  Battery& battery() { return battery_; }
  Memory& memory() { return memory_; }
  Vibrator& vibrator() { return vibrator_; }
  Display& display() { return display_; }

 private:
  kernel::Trace& trace_;
  // The level the first-run "Normal" profile gives (4 of 5 on both channels).
  std::atomic<DWORD> master_volume_{0xCCCCCCCCu};
  Battery battery_;
  Memory memory_;
  Vibrator vibrator_;
  Display display_;
};

// The calling simulated thread's device's hardware (defined by the kernel).
Hardware& current_hardware();

}  // namespace ppc::hw
