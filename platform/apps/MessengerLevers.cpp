/*
 * Works the messenger from outside: finds its window, posts commands to it and runs the device
 * until the effect shows. Signing in and out post the same command, which toggles, so both first
 * ask messenger_signed_in and return early when there is nothing to do. A lever that fails returns
 * false with the reason in the error text.
 */
#include "apps/MessengerLevers.h"

#include <mutex>

#include "apps/Messenger.h"
#include "kernel/Device.h"
#include "ppc/dialogs.h"
#include "user/WindowManager.h"

namespace ppc::apps {

namespace {

HWND messenger_window(kernel::Device& device) {
  return device.windows().find_window(kMessengerClass, {});
}

// Looks the window up again under the kernel lock, since it can go away after the caller found it;
// false means it did.
bool post_command(kernel::Device& device, HWND window, WPARAM command) {
  std::unique_lock<std::mutex> lock(device.kernel_lock());
  auto& windows = device.windows();
  user::Window* w = windows.tree().find(window);
  if (!w) return false;
  windows.messaging().post(*w, WM_COMMAND, command, 0);
  return true;
}

bool settle(kernel::Device& device, std::string& error) {
  auto result = device.run_until_idle();
  if (result.ok()) return true;
  error = std::string("the device stopped: ") + kernel::to_string(result.status);
  return false;
}

}  // namespace

bool start_messenger(kernel::Device& device, std::string& error) {
  if (!device.start_program(kMessengerProgram, u"", &error)) return false;
  auto up = device.run_until([&] { return messenger_window(device) != nullptr; }, 10'000);
  // The window is looked up once more, so a run that ends without it counts as a failure too.
  if (!up.ok() || !messenger_window(device)) {
    error = "the messenger did not start";
    return false;
  }
  return settle(device, error);
}

bool messenger_sign_in(kernel::Device& device, std::string& error) {
  HWND window = messenger_window(device);
  if (!window) {
    error = "the messenger is not running (messenger start)";
    return false;
  }
  if (messenger_signed_in(device)) return true;
  if (!post_command(device, window, kMessengerSignInCommand)) {
    error = "the messenger's window went away";
    return false;
  }
  auto dialog = [&] { return device.windows().find_window(u"Dialog", kMessengerTitle); };
  auto shown = device.run_until([&] { return dialog() != nullptr; }, 10'000);
  HWND sign_in = dialog();
  if (!shown.ok() || !sign_in) {
    error = "the sign-in dialog did not open";
    return false;
  }
  if (!post_command(device, sign_in, IDOK)) {
    error = "the sign-in dialog went away";
    return false;
  }
  // True means that the device settled, not that the sign-in worked; messenger_signed_in tells
  // that.
  return settle(device, error);
}

bool messenger_sign_out(kernel::Device& device, std::string& error) {
  HWND window = messenger_window(device);
  if (!window) {
    error = "the messenger is not running";
    return false;
  }
  if (!messenger_signed_in(device)) return true;
  if (!post_command(device, window, kMessengerSignInCommand)) {
    error = "the messenger's window went away";
    return false;
  }
  return settle(device, error);
}

bool messenger_signed_in(kernel::Device& device) {
  HWND window = messenger_window(device);
  if (!window) return false;
  std::unique_lock<std::mutex> lock(device.kernel_lock());
  const user::Window* w = device.windows().tree().find(window);
  if (!w) return false;
  // The id 1 must stay equal to kContactListId in Messenger.cpp, which is local to that file.
  for (const user::Window* child : w->children)
    if (child->stage == user::WindowStage::Live && child->id == 1) return true;
  return false;
}

}  // namespace ppc::apps
