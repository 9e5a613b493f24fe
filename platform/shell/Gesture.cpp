// SHRecognizeGesture: tap and hold. The wait steps through virtual time in short sleeps,
// reading the stylus as the driver holds it, so nothing is taken from the window's queue.
#include <cstdlib>
#include <string>

#include "kernel/Current.h"
#include "kernel/Device.h"
#include "ppc/aygshell.h"
#include "user/UserCall.h"

namespace {

constexpr DWORD kStepMs = 20;
constexpr int kStillDistance = 5;  // pixels the stylus may wander and still be held

struct Stylus {
  bool down = false;
  POINT at{};
};

Stylus stylus_now() {
  ppc::user::UserCall call;
  return {call.wm.stylus().pressed(), call.wm.stylus().position()};
}

}  // namespace

DWORD SHRecognizeGesture(PSHRGINFO info) {
  if (!info || info->cbSize != sizeof(SHRGINFO) || !IsWindow(info->hwndClient)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  if (!(info->dwFlags & SHRG_RETURNCMD)) {
    SetLastError(ERROR_NOT_SUPPORTED);
    return 0;
  }
  POINT down = info->ptDown;
  ClientToScreen(info->hwndClient, &down);
  const DWORD hold =
      (info->dwFlags & SHRG_LONGDELAY) ? 2 * PPC_GESTURE_HOLD_MS : PPC_GESTURE_HOLD_MS;
  const DWORD start = GetTickCount();
  for (;;) {
    const Stylus now = stylus_now();
    if (!now.down || std::abs(now.at.x - down.x) > kStillDistance ||
        std::abs(now.at.y - down.y) > kStillDistance)
      return 0;
    if (GetTickCount() - start >= hold) break;
    Sleep(kStepMs);
  }
  ppc::kernel::current_device().trace().record(
      "gesture.hold", {{"x", std::to_string(down.x)}, {"y", std::to_string(down.y)}});
  return GN_CONTEXTMENU;
}
