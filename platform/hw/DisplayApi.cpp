// ChangeDisplaySettingsEx: the display's orientation (see ppc/display.h).
#include "ppc/display.h"

#include "hw/Display.h"
#include "hw/Hardware.h"
#include "kernel/Current.h"
#include "kernel/Device.h"

namespace {

// The stored angle has passed valid_angle or is the initial 0, so the default case stands for
// upright.
DWORD to_dmdo(int angle) {
  switch (angle) {
    case 90: return DMDO_90;
    case 270: return DMDO_270;
    default: return DMDO_0;
  }
}

// Gives -1 for a value outside the three orientations; the caller answers that with
// DISP_CHANGE_BADMODE.
int to_angle(DWORD dmdo) {
  switch (dmdo) {
    case DMDO_0: return 0;
    case DMDO_90: return 90;
    case DMDO_270: return 270;
    default: return -1;
  }
}

}  // namespace

LONG ChangeDisplaySettingsEx(LPCWSTR deviceName, LPDEVMODEW mode, HWND, DWORD flags, LPVOID) {
  using namespace ppc;
  kernel::checkpoint();
  // Only the handset's one display, named or not.
  if (deviceName && deviceName[0]) return DISP_CHANGE_BADPARAM;
  if (flags & ~(CDS_TEST | CDS_RESET | CDS_UPDATEREGISTRY | CDS_VIDEOPARAMETERS))
    return DISP_CHANGE_BADFLAGS;
  if (!mode || mode->dmSize != sizeof(DEVMODEW)) return DISP_CHANGE_BADPARAM;
  kernel::Device& device = kernel::current_device();
  hw::Display& display = device.hardware().display();
  const DWORD known = DM_DISPLAYORIENTATION | DM_DISPLAYQUERYORIENTATION;
  if ((mode->dmFields & known) == 0) return DISP_CHANGE_BADPARAM;
  // A test call turns nothing: it writes the present orientation, the set of possible turns, or
  // both, into the caller's structure, depending on which field bits are set.
  if (flags & CDS_TEST) {
    if (mode->dmFields & DM_DISPLAYORIENTATION)
      mode->dmDisplayOrientation = to_dmdo(display.angle());
    if (mode->dmFields & DM_DISPLAYQUERYORIENTATION)
      mode->dmDisplayQueryOrientation = DMDO_90 | DMDO_270;
    return DISP_CHANGE_SUCCESSFUL;
  }
  // The query bit alone gets past the check of known fields, but outside a test there is no angle
  // to set, so it is refused here.
  if (!(mode->dmFields & DM_DISPLAYORIENTATION)) return DISP_CHANGE_BADPARAM;
  const int angle = to_angle(mode->dmDisplayOrientation);
  if (angle < 0) return DISP_CHANGE_BADMODE;
  // Asking for the angle the display already has is still reported as a success.
  hw::turn_display(device, angle);
  return DISP_CHANGE_SUCCESSFUL;
}
