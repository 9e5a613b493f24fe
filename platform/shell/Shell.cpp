/*
 * Finds the shell of a device, hands out its notification icons and asks for its bars to be
 * repainted. Icon reads hold icons_mutex_ and return values, so no pointer into the store outlives
 * the lock. Repaints go through invalidate_locked, both for callers and for the observer that
 * follow_foreground registers.
 */
#include "shell/Shell.h"

#include "kernel/Device.h"
#include "kernel/Process.h"
#include "shell/ShellPrograms.h"
#include "user/WindowManager.h"

namespace ppc::shell {

Shell* Shell::of(kernel::Device& device) {
  for (const auto& entry : device.programs().entries()) {
    // target gives null for an entry that holds another kind of callable, so the scan passes over
    // it. The pointer returned is borrowed from the program.
    if (const auto* program = entry.builtin.target<ShellProgram>()) return program->shell.get();
  }
  return nullptr;
}

std::vector<NotifyIcon> Shell::icons() const {
  std::lock_guard lock(icons_mutex_);
  return icons_.icons();
}

std::optional<NotifyIcon> Shell::icon(UINT id) const {
  std::lock_guard lock(icons_mutex_);
  const NotifyIcon* found = icons_.find_id(id);
  if (!found) return std::nullopt;
  return *found;
}

std::optional<int> Shell::icon_index(UINT id) const {
  std::lock_guard lock(icons_mutex_);
  const auto& all = icons_.icons();
  for (std::size_t i = 0; i < all.size(); ++i)
    if (all[i].id == id) return static_cast<int>(i);
  return std::nullopt;
}

void Shell::invalidate_locked(HWND window) {
  if (!window) return;
  user::WindowManager& wm = device_.windows();
  if (user::Window* w = wm.tree().find(window)) wm.painting().invalidate(*w, nullptr, true);
}

void Shell::follow_foreground() {
  // exchange tests and sets the flag in one step, so a second call, even from another thread, adds
  // no second observer.
  if (following_.exchange(true)) return;
  user::WindowManager& wm = device_.windows();
  // The observer keeps `this` and a reference to the window manager, so both must exist for as
  // long as events arrive.
  wm.add_observer([this, &wm](const user::WindowEvent& event) {
    using Kind = user::WindowEvent::Kind;
    const bool title_changed =
        event.kind == Kind::TextChanged && event.window == wm.activation().foreground();
    if (event.kind == Kind::Foreground || title_changed) invalidate_locked(navigation_bar());
    // The menu bar shows the buttons of the program in front.
    if (event.kind == Kind::Foreground) invalidate_locked(menu_bar());
  });
}

}  // namespace ppc::shell
