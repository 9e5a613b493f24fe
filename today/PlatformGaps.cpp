// FIXME: these wait for platform services still being built (file icons, the display's
// orientation, the HAL reboot, date pictures, the shared battery and memory readers, the phone
// profile dialogs). Until then each does nothing or keeps the published value.
#include "today/Today.h"
#include "today/TodayActions.h"
#include "today/TodayMeasure.h"

void RotateScreen(int) {}
void RestartDevice() {}
bool FormatTodayDate(WCHAR* text, int capacity) {
  if (capacity > 0) text[0] = 0;
  return false;
}
void RunPhoneProfileDialog() {}
