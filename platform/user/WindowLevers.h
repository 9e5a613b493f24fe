// The driver's side of the windows (tests, scenario scripts, the handset program's web screen):
// looking at the top-level windows and pulling the stylus and key levers. These run outside the
// device, take the kernel lock themselves and never run a window procedure: what they cause is
// queued for the windows' threads, as the hardware's input would be.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ppc/user.h"
#include "user/WindowInfo.h"

namespace ppc::kernel {
class Device;
}

namespace ppc::user {

// The topmost top-level window of that class (ignoring case) and, when given, that title.
HWND find_window(kernel::Device& device, std::u16string_view class_name,
                 std::optional<std::u16string_view> title = std::nullopt);
std::optional<WindowInfo> window_info(kernel::Device& device, HWND window);
std::vector<WindowInfo> top_level_windows(kernel::Device& device);  // z-order, topmost first
HWND foreground_window(kernel::Device& device);
// Posts WM_CLOSE, as a task manager closing the window does. False for no such window.
bool post_close(kernel::Device& device, HWND window);
// The window tree as indented text, one window a line.
std::string describe_windows(kernel::Device& device);
// Every window whose class is `class_name` (ignoring case), top-level and child windows alike:
// top-level windows in z-order, each followed by its descendants, depth first.
std::vector<WindowInfo> windows_of_class(kernel::Device& device, std::u16string_view class_name);

// Stylus and keys, in screen coordinates.
void stylus_down(kernel::Device& device, int x, int y);
void stylus_move(kernel::Device& device, int x, int y);
void stylus_up(kernel::Device& device, int x, int y);
void tap(kernel::Device& device, int x, int y);
void key_down(kernel::Device& device, UINT virtual_key);
void key_up(kernel::Device& device, UINT virtual_key);
// Characters as the input panel sends them: WM_CHAR to the focus window.
void type_text(kernel::Device& device, std::u16string_view text);

}  // namespace ppc::user
