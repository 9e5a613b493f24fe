/*
 * Posts the reload message to the Today window, then runs the device so that the window's thread
 * can handle it.
 */
#include "shell/TodayLevers.h"

#include "kernel/Device.h"
#include "shell/Shell.h"
#include "shell/TodayScreen.h"
#include "user/WindowManager.h"

namespace ppc::shell {

bool reload_today(kernel::Device& device) {
  Shell* shell = Shell::of(device);
  if (!shell || !shell->today()) return false;
  user::WindowManager& wm = device.windows();
  {
    // The block releases the lock before the device runs.
    user::Lock lock(device.kernel_lock());
    user::Window* today = wm.tree().find(shell->today());
    if (!today) return false;
    wm.messaging().post(*today, kTodayReloadMessage, 0, 0);
  }
  return device.run_until_idle().ok();
}

}  // namespace ppc::shell
