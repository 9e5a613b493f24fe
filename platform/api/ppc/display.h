// The display's settings: the orientation of the screen (ChangeDisplaySettingsEx).
//
// The handset's panel is 240 x 320 upright. It turns by 90 degrees (clockwise, DMDO_90) or 270
// degrees (DMDO_270) to 320 x 240; 180 degrees is not offered. A change turns the framebuffer,
// and every top-level window is then told with WM_SETTINGCHANGE (wParam SETTINGCHANGE_RESET) so
// that it lays itself out again.
//
// ChangeDisplaySettingsEx(null, &mode, null, flags, null), with mode.dmSize = sizeof(DEVMODEW):
//   - CDS_TEST with DM_DISPLAYORIENTATION in dmFields: nothing changes; dmDisplayOrientation
//     receives the current orientation;
//   - CDS_TEST with DM_DISPLAYQUERYORIENTATION: dmDisplayQueryOrientation receives the
//     orientations the display offers besides DMDO_0 (DMDO_90 | DMDO_270);
//   - CDS_RESET (or no flag) with DM_DISPLAYORIENTATION: the display turns to
//     dmDisplayOrientation.
// It answers DISP_CHANGE_SUCCESSFUL, DISP_CHANGE_BADMODE for an orientation the display does not
// offer, DISP_CHANGE_BADPARAM for a bad record or device name, DISP_CHANGE_BADFLAGS for flags
// it does not know; on a failure nothing changes.
#pragma once

#include "ppc/types.h"

enum : DWORD {
  DM_DISPLAYORIENTATION = 0x00800000,
  DM_DISPLAYQUERYORIENTATION = 0x01000000,
};

enum : DWORD {
  DMDO_0 = 0,
  DMDO_90 = 1,
  DMDO_180 = 2,
  DMDO_270 = 4,
};

enum : DWORD {
  CDS_UPDATEREGISTRY = 0x00000001,
  CDS_TEST = 0x00000002,
  CDS_VIDEOPARAMETERS = 0x00000020,
  CDS_RESET = 0x40000000,
};

enum : LONG {
  DISP_CHANGE_SUCCESSFUL = 0,
  DISP_CHANGE_RESTART = 1,
  DISP_CHANGE_FAILED = -1,
  DISP_CHANGE_BADMODE = -2,
  DISP_CHANGE_NOTUPDATED = -3,
  DISP_CHANGE_BADFLAGS = -4,
  DISP_CHANGE_BADPARAM = -5,
};

// WM_SETTINGCHANGE's wParam after the display changed.
enum : WPARAM { SETTINGCHANGE_RESET = 0x3002 };

// The display-mode record. Only the fields named in dmFields are read or written.
struct DEVMODEW {
  WCHAR dmDeviceName[32];
  WORD dmSpecVersion;
  WORD dmDriverVersion;
  WORD dmSize;         // sizeof(DEVMODEW)
  WORD dmDriverExtra;  // 0
  DWORD dmFields;      // DM_ values
  DWORD dmBitsPerPel;
  DWORD dmPelsWidth;
  DWORD dmPelsHeight;
  DWORD dmDisplayFlags;
  DWORD dmDisplayFrequency;
  DWORD dmDisplayOrientation;       // DMDO_ value
  DWORD dmDisplayQueryOrientation;  // DMDO_ bits
};
using DEVMODE = DEVMODEW;
using LPDEVMODEW = DEVMODEW*;

PPCAPI LONG ChangeDisplaySettingsEx(LPCWSTR deviceName, LPDEVMODEW mode, HWND window, DWORD flags,
                                    LPVOID parameter);
inline LONG ChangeDisplaySettingsExW(LPCWSTR deviceName, LPDEVMODEW mode, HWND window, DWORD flags,
                                     LPVOID parameter) {
  return ChangeDisplaySettingsEx(deviceName, mode, window, flags, parameter);
}
