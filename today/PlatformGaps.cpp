// FIXME: these wait for platform services still being built (the display's orientation, the
// HAL reboot, date pictures). Until then each does nothing.
#include "today/Today.h"
#include "today/TodayActions.h"

void RotateScreen(int) {}
void RestartDevice() {}
bool FormatTodayDate(WCHAR* text, int capacity) {
  if (capacity > 0) text[0] = 0;
  return false;
}
