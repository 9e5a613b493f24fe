// The driver's side of the screen (tests, scenario scripts, the handset program): screenshots
// that show what the windows have painted, the notification icons where the menu bar shows
// them, and rotation. These run outside the device (no simulated thread) and let it run where
// they say so.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "gdi/Framebuffer.h"
#include "gdi/Rect.h"
#include "gdi/Surface.h"
#include "shell/NotifyIconStore.h"
#include "ppc/types.h"

namespace ppc::kernel {
class Device;
}

namespace ppc::shell {

// Lets the device run until it is idle, so that every pending WM_PAINT has been handled, then
// copies the screen. Null with `error` set when the device stopped (deadlock, hang, ...).
std::optional<gdi::Surface> capture_screen(kernel::Device& device, std::string& error);
// The same, written as a PNG file.
bool write_screenshot(kernel::Device& device, const std::filesystem::path& file,
                      std::string& error);

// The notification icons the shell holds, in the order the menu bar shows them, and one by
// its id; none when the shell is not installed.
std::vector<NotifyIcon> notification_icons(kernel::Device& device);
std::optional<NotifyIcon> notification_icon(kernel::Device& device, UINT id);

// The screen rectangle of the picture of the first notification icon with that id, when the
// menu bar shows it; null when there is no such icon, no menu bar or no room for it.
std::optional<gdi::Rect> icon_on_screen(kernel::Device& device, UINT id);

// Turns the screen (240 x 320 portrait, 320 x 240 landscape): the framebuffer, the window
// manager's screen and every top-level window, which hears WM_SETTINGCHANGE (wParam
// SETTINGCHANGE_RESET) as after a rotation on the handset; the shell's windows lay themselves
// out again when they handle it.
void set_screen_orientation(kernel::Device& device, gdi::ScreenOrientation orientation);

}  // namespace ppc::shell
