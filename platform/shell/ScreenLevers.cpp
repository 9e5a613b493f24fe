/*
 * Looks at and changes the device's screen for code that runs outside its simulated threads. A
 * screenshot passes from the device run to a surface and, when asked for, on to a PNG, with the
 * first failure described in `error`. The icon queries start from Shell::of and come back empty
 * when the device has no shell. Rotation changes the GDI first, because the window manager's new
 * size is read back from it.
 */
#include "shell/ScreenLevers.h"

#include "gdi/Gdi.h"
#include "gdi/Png.h"
#include "kernel/Device.h"
#include "shell/Shell.h"
#include "shell/ShellLayout.h"
#include "user/WindowManager.h"

namespace ppc::shell {

namespace {

// WM_SETTINGCHANGE's wParam after the display changed.
constexpr WPARAM kSettingChangeReset = 0x3002;

}  // namespace

std::optional<gdi::Surface> capture_screen(kernel::Device& device, std::string& error) {
  const kernel::RunResult result = device.run_until_idle();
  if (!result.ok()) {
    error = std::string("the device stopped: ") + kernel::to_string(result.status) + "\n" +
            result.report;
    return std::nullopt;
  }
  return device.gdi().screenshot();
}

bool write_screenshot(kernel::Device& device, const std::filesystem::path& file,
                      std::string& error) {
  auto screen = capture_screen(device, error);
  if (!screen) return false;
  std::string why;
  if (!gdi::write_png(*screen, file, &why)) {
    error = "cannot write the screenshot " + file.string() + ": " + why;
    return false;
  }
  return true;
}

std::optional<gdi::Rect> icon_on_screen(kernel::Device& device, UINT id) {
  Shell* shell = Shell::of(device);
  if (!shell) return std::nullopt;
  const auto index = shell->icon_index(id);
  const auto bar = device.windows().info(shell->menu_bar());
  // info is empty when the menu bar has no window, so `bar` must be tested before `visible` is
  // read.
  if (!index || !bar || !bar->visible) return std::nullopt;
  const auto slot = layout::icon_slot(*index, bar->rect.right - bar->rect.left);
  if (!slot) return std::nullopt;
  // The layout works relative to the bar: a picture at (200, 5) in a bar whose top left corner is
  // (0, 294) is reported at (200, 299).
  return layout::icon_picture(*slot).translated({bar->rect.left, bar->rect.top});
}

void set_screen_orientation(kernel::Device& device, gdi::ScreenOrientation orientation) {
  device.gdi().set_orientation(orientation);
  const gdi::Size size = device.gdi().screen_size();
  user::WindowManager& wm = device.windows();
  wm.set_screen_size(size.width, size.height);
  // The lock covers the walk over the window tree. The message is posted, not sent, so the windows
  // handle it only once the device runs again.
  user::Lock lock(device.kernel_lock());
  for (user::Window* w : wm.tree().top_levels())
    wm.messaging().post(*w, WM_SETTINGCHANGE, kSettingChangeReset, 0);
}

std::vector<NotifyIcon> notification_icons(kernel::Device& device) {
  Shell* shell = Shell::of(device);
  return shell ? shell->icons() : std::vector<NotifyIcon>{};
}

std::optional<NotifyIcon> notification_icon(kernel::Device& device, UINT id) {
  Shell* shell = Shell::of(device);
  return shell ? shell->icon(id) : std::nullopt;
}

}  // namespace ppc::shell
