/*
 * Swaps in the new volume in one atomic step and traces it only when it differs from the old.
 */
#include "hw/Hardware.h"

#include <cstdio>

#include "kernel/Trace.h"

namespace ppc::hw {

void Hardware::set_master_volume(DWORD volume) {
  const DWORD old = master_volume_.exchange(volume);
  if (old == volume) return;
  char text[16];
  std::snprintf(text, sizeof text, "0x%08x", volume);
  trace_.record("volume.master", {{"volume", text}});
}

}  // namespace ppc::hw
