// Wave output: the master volume of the default wave-out device (two 16-bit channels, left in
// the low word, right in the high word).
#pragma once

#include "ppc/types.h"

struct PpcWaveOut_;
using HWAVEOUT = PpcWaveOut_*;
using MMRESULT = UINT;

enum : MMRESULT {
  MMSYSERR_NOERROR = 0,
  MMSYSERR_ERROR = 1,
  MMSYSERR_BADDEVICEID = 2,
  MMSYSERR_INVALHANDLE = 5,
  MMSYSERR_INVALPARAM = 11,
};

// A null handle (or the device id 0 given as a handle) names the default device.
PPCAPI MMRESULT waveOutSetVolume(HWAVEOUT device, DWORD volume);
PPCAPI MMRESULT waveOutGetVolume(HWAVEOUT device, LPDWORD volume);
