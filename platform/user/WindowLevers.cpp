/*
 * Lets code outside the device inspect its windows and feed it input, by forwarding to the
 * device's window manager, whose methods take the kernel lock themselves. windows_of_class
 * differs: it holds the lock here while it walks the window tree.
 */
#include "user/WindowLevers.h"

#include "kernel/CaseFold.h"
#include "kernel/Device.h"
#include "user/WindowManager.h"

namespace ppc::user {

HWND find_window(kernel::Device& device, std::u16string_view class_name,
                 std::optional<std::u16string_view> title) {
  return device.windows().find_window(class_name, title);
}

std::optional<WindowInfo> window_info(kernel::Device& device, HWND window) {
  return device.windows().info(window);
}

std::vector<WindowInfo> top_level_windows(kernel::Device& device) {
  return device.windows().top_level_windows();
}

HWND foreground_window(kernel::Device& device) { return device.windows().foreground_window(); }

bool post_close(kernel::Device& device, HWND window) { return device.windows().post_close(window); }

std::string describe_windows(kernel::Device& device) { return device.windows().describe(); }

std::vector<WindowInfo> windows_of_class(kernel::Device& device, std::u16string_view class_name) {
  WindowManager& wm = device.windows();
  // Held until the return, so the Window pointers from the tree stay valid while info_locked
  // copies their data into values the caller can keep.
  Lock lock(device.kernel_lock());
  std::vector<WindowInfo> out;
  // A window without a class record is skipped. info_locked would report its class as #32769, but
  // asking for that name does not match it here.
  for (const Window* w : wm.tree().all())
    if (w->window_class && kernel::equal_folded(w->window_class->name, class_name))
      out.push_back(wm.info_locked(*w));
  return out;
}

void stylus_down(kernel::Device& device, int x, int y) { device.windows().stylus_down(x, y); }
void stylus_move(kernel::Device& device, int x, int y) { device.windows().stylus_move(x, y); }
void stylus_up(kernel::Device& device, int x, int y) { device.windows().stylus_up(x, y); }
void tap(kernel::Device& device, int x, int y) { device.windows().tap(x, y); }
void key_down(kernel::Device& device, UINT virtual_key) { device.windows().key_down(virtual_key); }
void key_up(kernel::Device& device, UINT virtual_key) { device.windows().key_up(virtual_key); }

void type_text(kernel::Device& device, std::u16string_view text) {
  device.windows().type_text(text);
}

}  // namespace ppc::user
