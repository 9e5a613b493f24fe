// What the item asks of the system itself: the screen's orientation, a restart of the device,
// today's date as the locale writes it.
#include "ppc/display.h"
#include "ppc/hal.h"
#include "ppc/kernel.h"
#include "ppc/locale.h"
#include "today/Today.h"
#include "today/TodayActions.h"

void RotateScreen(int y) {
  // The record is cleared before the question, so that only the orientation is asked about and
  // nothing from an earlier call rides along; when the question fails nothing is changed.
  DEVMODEW mode = {};
  mode.dmSize = sizeof mode;
  mode.dmFields = DM_DISPLAYORIENTATION;
  if (ChangeDisplaySettingsEx(nullptr, &mode, nullptr, CDS_TEST, nullptr) != DISP_CHANGE_SUCCESSFUL)
    return;
  const DWORD current = mode.dmDisplayOrientation;
  DEVMODEW wanted = {};
  wanted.dmSize = sizeof wanted;
  wanted.dmFields = DM_DISPLAYORIENTATION;
  if (current != DMDO_0)
    wanted.dmDisplayOrientation = DMDO_0;
  else
    wanted.dmDisplayOrientation = y - 22 < 16 ? DMDO_90 : DMDO_270;
  ChangeDisplaySettingsEx(nullptr, &wanted, nullptr, CDS_RESET, nullptr);
}

void RestartDevice() { KernelIoControl(IOCTL_HAL_REBOOT, nullptr, 0, nullptr, 0, nullptr); }

bool FormatTodayDate(WCHAR* text, int capacity) {
  SYSTEMTIME now = {};
  GetLocalTime(&now);
  return GetDateFormatW(LOCALE_SYSTEM_DEFAULT, 0, &now, u"ddd MMM d", text, capacity) > 0;
}
