// The notification-LED driver's calls. LED 0 (the light) takes the settings and shows nothing;
// LED 1 is the vibrator: on or blinking makes it vibrate, off stops it.
#include "hw/Hardware.h"
#include "hw/Vibrator.h"
#include "kernel/KernelApi.h"
#include "ppc/nled.h"

using ppc::kernel::ApiCall;

namespace {

constexpr UINT kLedCount = 2;
constexpr UINT kVibratorLed = 1;

}  // namespace

BOOL NLedGetDeviceInfo(UINT infoId, void* info) {
  ApiCall call;
  if (!info) {
    call.fail(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  switch (infoId) {
    case NLED_COUNT_INFO_ID: static_cast<NLED_COUNT_INFO*>(info)->cLeds = kLedCount; return TRUE;
    case NLED_SUPPORTS_INFO_ID: {
      auto* supports = static_cast<NLED_SUPPORTS_INFO*>(info);
      if (supports->LedNum >= kLedCount) break;
      // The vibrator is only on or off; the light blinks at a fixed rate.
      supports->lCycleAdjust = 1000;
      supports->fAdjustTotalCycleTime = FALSE;
      supports->fAdjustOnTime = FALSE;
      supports->fAdjustOffTime = FALSE;
      supports->fMetaCycleOn = FALSE;
      supports->fMetaCycleOff = FALSE;
      return TRUE;
    }
    case NLED_SETTINGS_INFO_ID: {
      auto* settings = static_cast<NLED_SETTINGS_INFO*>(info);
      if (settings->LedNum >= kLedCount) break;
      settings->OffOnBlink =
          settings->LedNum == kVibratorLed && ppc::hw::current_hardware().vibrator().on() ? 1 : 0;
      return TRUE;
    }
    default: break;
  }
  call.fail(ERROR_INVALID_PARAMETER);
  return FALSE;
}

BOOL NLedSetDevice(UINT deviceId, void* info) {
  ApiCall call;
  if (deviceId != NLED_SETTINGS_INFO_ID || !info) {
    call.fail(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const auto* settings = static_cast<const NLED_SETTINGS_INFO*>(info);
  if (settings->LedNum >= kLedCount || settings->OffOnBlink < 0 || settings->OffOnBlink > 2) {
    call.fail(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (settings->LedNum == kVibratorLed)
    ppc::hw::current_hardware().vibrator().set(settings->OffOnBlink != 0,
                                               call.device.clock().now_ms());
  return TRUE;
}
