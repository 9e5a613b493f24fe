// The shell of one device: the state behind its screen furniture. It keeps the notification
// icons (the store behind Shell_NotifyIcon and the menu bar), knows the windows of the
// navigation bar, the menu bar and the Today screen once their programs have made them, and
// gives the driver side (tests, scenario scripts) what it needs to look at and tap them.
//
// The shell's programs run as built-in simulated programs: \Windows\shell32.exe (the
// navigation bar "HHTaskBar" and the menu bar "HHMenuBar" on one thread) and
// \Windows\explorer.exe (the Today screen "DesktopExplorerWindow"); install_shell_programs
// adds them to the device's program table and its boot programs. The Shell object lives as long
// as the device's program table, which holds it; Shell::of finds it from the device.
//
// Locking: the icon store has its own lock, taken after the kernel lock when both are needed
// and never held while calling into the window manager or the GDI.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "gdi/Rect.h"
#include "ppc/shell.h"
#include "shell/FileIcons.h"
#include "shell/NotifyIconStore.h"

namespace ppc::kernel {
class Device;
}

namespace ppc::shell {

inline constexpr char16_t kTaskbarProgram[] = u"\\Windows\\shell32.exe";
inline constexpr char16_t kTodayProgram[] = u"\\Windows\\explorer.exe";

inline constexpr char16_t kNavigationBarClass[] = u"HHTaskBar";
inline constexpr char16_t kMenuBarClass[] = u"HHMenuBar";
inline constexpr char16_t kTodayClass[] = u"DesktopExplorerWindow";

class Shell {
 public:
  explicit Shell(kernel::Device& device) : device_(device) {}
  Shell(const Shell&) = delete;
  Shell& operator=(const Shell&) = delete;

  // The device's shell; null when install_shell_programs was not run for it.
  static Shell* of(kernel::Device& device);

  kernel::Device& device() const { return device_; }

  // --- Notification icons -------------------------------------------------------------------
  // One Shell_NotifyIcon request from a simulated thread, with the kernel lock held. Returns
  // ERROR_SUCCESS or the error the call reports.
  DWORD notify_icon(DWORD message, const NOTIFYICONDATAW& data);
  // The process has ended: its icons go (kernel lock held).
  void process_ended(DWORD process_id);

  std::vector<NotifyIcon> icons() const;
  std::optional<NotifyIcon> icon(UINT id) const;
  // The icon's index among those shown (0: the rightmost), null when there is no such icon.
  std::optional<int> icon_index(UINT id) const;

  // The icons of device files (ExtractIconExW, SHGetFileInfoW).
  FileIcons& file_icons() { return file_icons_; }

  // --- The shell's windows ------------------------------------------------------------------
  HWND navigation_bar() const { return navigation_bar_.load(); }
  HWND menu_bar() const { return menu_bar_.load(); }
  HWND today() const { return today_.load(); }
  HWND input_panel() const { return input_panel_.load(); }
  void set_input_panel(HWND window) { input_panel_ = window; }
  // Whether the input panel is up (see SipShowIM).
  bool input_panel_up() const { return input_panel_up_.load(); }
  bool set_input_panel_up(bool up) { return input_panel_up_.exchange(up) != up; }
  void set_navigation_bar(HWND window) { navigation_bar_ = window; }
  void set_menu_bar(HWND window) { menu_bar_ = window; }
  void set_today(HWND window) { today_ = window; }

  // Called by the navigation bar's program (not holding the kernel lock): from then on, a
  // change of the foreground window or of its title repaints the navigation bar.
  void follow_foreground();

  // Marks the whole window for repainting (kernel lock held); nothing for a null or gone one.
  void invalidate_locked(HWND window);

 private:
  kernel::Device& device_;
  // Inside the kernel and telephony locks, around the drawing lock (kernel/LockOrder.h).
  mutable std::mutex icons_mutex_;
  NotifyIconStore icons_;
  FileIcons file_icons_;
  std::atomic<HWND> navigation_bar_{nullptr};
  std::atomic<HWND> menu_bar_{nullptr};
  std::atomic<HWND> today_{nullptr};
  std::atomic<HWND> input_panel_{nullptr};
  std::atomic<bool> input_panel_up_{false};
  std::atomic<bool> following_{false};
};

// Adds the shell's programs to the device's program table and to its boot programs (called
// while the device is being put together, before anything runs).
void install_shell_programs(kernel::Device& device);

// Shows or hides the navigation bar's OK button for `window` (see SHDoneButton). Called on a
// simulated thread.
bool set_ok_button(HWND window, bool shown);

}  // namespace ppc::shell
