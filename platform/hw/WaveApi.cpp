// The wave-out volume functions.
#include "hw/Hardware.h"
#include "kernel/Current.h"
#include "ppc/wave.h"

namespace {

bool is_default_device(HWAVEOUT device) { return device == nullptr; }

}  // namespace

// The volume is stored whole, both channels in one DWORD. The null handle is the one device
// accepted.
MMRESULT waveOutSetVolume(HWAVEOUT device, DWORD volume) {
  ppc::kernel::checkpoint();
  if (!is_default_device(device)) return MMSYSERR_INVALHANDLE;
  ppc::hw::current_hardware().set_master_volume(volume);
  return MMSYSERR_NOERROR;
}

MMRESULT waveOutGetVolume(HWAVEOUT device, LPDWORD volume) {
  ppc::kernel::checkpoint();
  // The handle is checked before the pointer, so a call with both wrong gets MMSYSERR_INVALHANDLE.
  if (!is_default_device(device)) return MMSYSERR_INVALHANDLE;
  if (!volume) return MMSYSERR_INVALPARAM;
  *volume = ppc::hw::current_hardware().master_volume();
  return MMSYSERR_NOERROR;
}
