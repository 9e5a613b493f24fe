/*
 * Restarts the phone program from outside: posts it the shutdown message, runs the device until
 * its process has ended, starts it again and waits for a new window before letting the device
 * settle. Each stage needs the one before it, and the first that fails ends the restart with its
 * reason in the error text.
 */
#include "apps/PhoneLevers.h"

#include "apps/PhoneProgram.h"
#include "apps/Programs.h"
#include "kernel/Device.h"
#include "user/WindowManager.h"

namespace ppc::apps {

namespace {

bool phone_running(kernel::Device& device) {
  for (const auto& process : device.processes())
    if (!process.ended && process.path == kPhoneProgram) return true;
  return false;
}

}  // namespace

HWND phone_window(kernel::Device& device) {
  return device.windows().find_window(kPhoneWindowClass, {});
}

bool restart_phone(kernel::Device& device, std::string& error) {
  HWND old = phone_window(device);
  if (!old || !phone_running(device)) {
    error = "the phone program is not running";
    return false;
  }
  {
    // The lock covers just the lookup and the post, and is released before the device runs again.
    user::Lock lock(device.kernel_lock());
    auto& windows = device.windows();
    user::Window* w = windows.tree().find(old);
    if (!w) {
      error = "the phone window went away";
      return false;
    }
    windows.messaging().post(*w, kPhoneShutdown, 0, 0);
  }
  auto ended = device.run_until([&] { return !phone_running(device); }, 10'000);
  if (!ended.ok() || phone_running(device)) {
    error = "the phone program did not shut down";
    return false;
  }
  if (!device.start_program(kPhoneProgram, u"", &error)) return false;
  auto up = device.run_until(
      [&] {
        HWND now = phone_window(device);
        // Compared with the old handle, so that a leftover of the first window is not taken for
        // the new one.
        return now && now != old;
      },
      10'000);
  if (!up.ok() || !phone_window(device)) {
    error = "the phone program did not come back";
    return false;
  }
  auto settled = device.run_until_idle();
  if (!settled.ok()) {
    error = std::string("the device stopped: ") + kernel::to_string(settled.status);
    return false;
  }
  return true;
}

}  // namespace ppc::apps
