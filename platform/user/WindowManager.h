// The window manager of one device: the composition of its window tree, classes, message
// delivery, activation, placement, painting and stylus input, and the driver-side face that
// tests, scenario scripts and the shell use to look at windows and to pull the input levers.
//
// All state is guarded by the device's kernel lock. The driver-side methods (the first group
// below) take the lock themselves and never run a window procedure: what they cause is queued
// for the windows' threads. The component accessors are for the platform's own C entry points,
// which hold the lock already.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ppc/user.h"
#include "user/Activation.h"
#include "user/ClassTable.h"
#include "user/Clipboard.h"
#include "user/MenuTable.h"
#include "user/Messaging.h"
#include "user/Painting.h"
#include "user/StylusInput.h"
#include "user/WindowDcTable.h"
#include "user/WindowInfo.h"
#include "user/WindowLifecycle.h"
#include "user/WindowPlacement.h"
#include "user/WindowTree.h"

namespace ppc::kernel {
class Device;
class Process;
class Thread;
}  // namespace ppc::kernel

namespace ppc::user {

// A change others may want to follow (the navigation bar shows the foreground window's title).
struct WindowEvent {
  enum class Kind { Created, Destroyed, Shown, Hidden, Moved, TextChanged, Foreground };
  Kind kind;
  HWND window;
};

class WindowManager {
 public:
  explicit WindowManager(kernel::Device& device);
  ~WindowManager();
  WindowManager(const WindowManager&) = delete;
  WindowManager& operator=(const WindowManager&) = delete;

  // --- Driver side (takes the kernel lock) --------------------------------------------------
  // The topmost top-level window of that class (ignoring case) and, when given, that title.
  HWND find_window(std::u16string_view class_name,
                   std::optional<std::u16string_view> title = std::nullopt) const;
  std::optional<WindowInfo> info(HWND window) const;
  std::vector<WindowInfo> top_level_windows() const;  // z-order, topmost first
  HWND foreground_window() const;
  // Posts WM_CLOSE, as a task manager closing the window does. False for no such window.
  bool post_close(HWND window);
  // The window tree as indented text, one window a line.
  std::string describe() const;
  // The part of the window not covered by others, in screen coordinates (see WindowTree).
  std::vector<RECT> visible_region(HWND window, bool client_only) const;
  // The display was rotated: the desktop and the screen metrics follow.
  void set_screen_size(int width, int height);
  // Where CreateWindowExW puts a top-level window given CW_USEDEFAULT: the screen less the
  // navigation bar until the shell says otherwise.
  void set_work_area(const RECT& area);
  RECT work_area() const;
  // A class every process can create windows of (the platform's controls).
  bool register_device_class(const WNDCLASSW& description);
  // Called with the kernel lock held; must not call into programs.
  void add_observer(std::function<void(const WindowEvent&)> observer);

  // Stylus and key levers.
  void stylus_down(int x, int y);
  void stylus_move(int x, int y);
  void stylus_up(int x, int y);
  void tap(int x, int y);
  void key_down(UINT virtual_key);
  void key_up(UINT virtual_key);
  // Characters as the input panel sends them: WM_CHAR to the focus window.
  void type_text(std::u16string_view text);

  // --- Platform internals (kernel lock held) ------------------------------------------------
  kernel::Device& device() const { return device_; }
  WindowTree& tree() { return tree_; }
  const WindowTree& tree() const { return tree_; }
  ClassTable& classes() { return classes_; }
  Messaging& messaging() { return messaging_; }
  Activation& activation() { return activation_; }
  WindowPlacement& placement() { return placement_; }
  WindowLifecycle& lifecycle() { return lifecycle_; }
  Painting& painting() { return painting_; }
  StylusInput& stylus() { return stylus_; }
  WindowDcTable& dcs() { return dcs_; }
  Clipboard& clipboard() { return clipboard_; }
  const Clipboard& clipboard() const { return clipboard_; }
  MenuTable& menus() { return menus_; }
  const MenuTable& menus() const { return menus_; }

  // The calling thread's queue state, created on first use.
  ThreadMessages& queue_of(kernel::Thread& thread);
  std::uint64_t now_ms() const;
  gdi::Size screen_size() const { return tree_.desktop().rect.size(); }
  const RECT& work_area_locked() const { return work_area_; }
  // 0 when the name is empty or every number is in use.
  UINT register_message(std::u16string_view name);
  void notify_observers(WindowEvent::Kind kind, HWND window);
  WindowInfo info_locked(const Window& w) const;
  // A window and its parents' chain as text, for traces.
  void record(const char* kind, const Window& w);

 private:
  void thread_ended(kernel::Thread& thread);
  void process_ended(kernel::Process& process);

  kernel::Device& device_;
  WindowTree tree_;
  ClassTable classes_;
  Messaging messaging_;
  Activation activation_;
  WindowPlacement placement_;
  WindowLifecycle lifecycle_;
  Painting painting_;
  StylusInput stylus_;
  WindowDcTable dcs_;
  Clipboard clipboard_;
  MenuTable menus_;
  RECT work_area_{};
  std::map<std::u16string, UINT> message_names_;  // folded name to number
  UINT next_message_ = 0xC000;
  std::vector<std::function<void(const WindowEvent&)>> observers_;
};

}  // namespace ppc::user
