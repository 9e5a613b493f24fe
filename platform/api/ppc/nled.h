// The notification-LED driver: LED 0 is the notification light, LED 1 the vibrator. A program
// asks how many there are and what they support, and switches one off, on or blinking.
#pragma once

#include "ppc/types.h"

enum : UINT {
  NLED_COUNT_INFO_ID = 0,
  NLED_SUPPORTS_INFO_ID = 1,
  NLED_SETTINGS_INFO_ID = 2,
};

struct NLED_COUNT_INFO {
  UINT cLeds;
};

struct NLED_SUPPORTS_INFO {
  UINT LedNum;        // in: which LED
  LONG lCycleAdjust;  // out: the cycle time's granularity in microseconds
  BOOL fAdjustTotalCycleTime;
  BOOL fAdjustOnTime;
  BOOL fAdjustOffTime;
  BOOL fMetaCycleOn;
  BOOL fMetaCycleOff;
};

struct NLED_SETTINGS_INFO {
  UINT LedNum;
  INT OffOnBlink;  // 0 off, 1 on, 2 blinking
  LONG TotalCycleTime;
  LONG OnTime;
  LONG OffTime;
  INT MetaCycleOn;
  INT MetaCycleOff;
};

// FALSE with ERROR_INVALID_PARAMETER for an unknown request, LED or state, or a null record.
PPCAPI BOOL NLedGetDeviceInfo(UINT infoId, void* info);
PPCAPI BOOL NLedSetDevice(UINT deviceId, void* info);
