/*
 * Turns driver actions into queued input messages. A stylus call records the position, picks a
 * window with target() and hands it to deliver(), which converts the point and queues the message;
 * keys and characters go through key_target() instead. A stylus down may activate a window first,
 * and it remembers its window, time and point so that the next down can be judged a double tap.
 */
#include "user/StylusInput.h"

#include <cstdlib>

#include "kernel/Device.h"
#include "kernel/Text.h"
#include "user/WindowManager.h"

namespace ppc::user {

// Captured windows skip the enabled and desktop checks. A capture handle the tree no longer knows
// falls through to the hit test, and null means that nothing is queued.
Window* StylusInput::target(gdi::Point screen) const {
  WindowTree& tree = wm_.tree();
  if (Window* captured = tree.find(wm_.activation().capture())) return captured;
  Window* hit = tree.hit_test(screen);
  if (!hit || tree.is_desktop(*hit) || !hit->enabled() || !hit->thread) return nullptr;
  return hit;
}

// During capture the point may lie left of or above the client area. Screen x 10 with a client
// origin at 30 gives -20, packed as 0xFFEC, so receivers must read each half as a signed 16-bit
// value.
void StylusInput::deliver(Window& w, UINT message, WPARAM wparam, gdi::Point screen) {
  const gdi::Point client = screen - wm_.tree().client_origin(w);
  wm_.messaging().queue_input(w, message, wparam, MAKELPARAM(client.x, client.y));
}

void StylusInput::down(gdi::Point screen) {
  position_ = screen;
  pressed_ = true;
  Window* w = target(screen);
  const std::string class_name = w && w->window_class ? kernel::to_utf8(w->window_class->name) : "";
  // Recorded before the null check, so a tap that hits no window is still traced, with an empty
  // class.
  wm_.device().trace().record(
      "stylus.down",
      {{"x", std::to_string(screen.x)}, {"y", std::to_string(screen.y)}, {"class", class_name}});
  if (!w) return;
  const HWND handle = w->handle;
  if (!wm_.activation().capture()) {
    Window& top = wm_.tree().top_level(*w);
    if (top.activatable() && wm_.activation().foreground() != top.handle) {
      Lock not_released;  // the driver runs no procedure, so nothing releases the lock
      wm_.activation().activate(not_released, nullptr, top.handle, WA_CLICKACTIVE);
    }
  }
  // Looked up by handle again after the activation instead of reusing the old pointer. If the
  // window is gone, the tap is neither queued nor remembered.
  w = wm_.tree().find(handle);
  if (!w) return;
  const std::uint64_t now = wm_.now_ms();
  // A double tap cannot start another one: taps at 0, 200 and 400 ms on one spot arrive as down,
  // double click, down. Both limits are inclusive, and the distance is measured on each axis
  // separately.
  const bool double_tap = w->window_class && (w->window_class->style & CS_DBLCLKS) &&
                          !last_was_double_ && last_down_window_ == handle &&
                          now - last_down_time_ <= kDoubleTapMs &&
                          std::abs(screen.x - last_down_point_.x) <= kDoubleTapDistance &&
                          std::abs(screen.y - last_down_point_.y) <= kDoubleTapDistance;
  last_was_double_ = double_tap;
  last_down_window_ = handle;
  last_down_time_ = now;
  last_down_point_ = screen;
  deliver(*w, double_tap ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN, MK_LBUTTON, screen);
}

void StylusInput::move(gdi::Point screen) {
  position_ = screen;
  const WPARAM buttons = pressed_ ? WPARAM{MK_LBUTTON} : WPARAM{0};
  if (Window* w = target(screen)) deliver(*w, WM_MOUSEMOVE, buttons, screen);
}

void StylusInput::up(gdi::Point screen) {
  position_ = screen;
  pressed_ = false;
  wm_.device().trace().record("stylus.up",
                              {{"x", std::to_string(screen.x)}, {"y", std::to_string(screen.y)}});
  if (Window* w = target(screen)) deliver(*w, WM_LBUTTONUP, 0, screen);
}

Window* StylusInput::key_target() const {
  WindowTree& tree = wm_.tree();
  Window* foreground = tree.find(wm_.activation().foreground());
  if (!foreground || !foreground->queue) return nullptr;
  // A focus handle that is null or no longer in the tree falls back to the foreground window.
  if (Window* focus = tree.find(foreground->queue->focus)) return focus;
  return foreground;
}

void StylusInput::key(UINT virtual_key, bool down) {
  // The state is kept even when no window takes the key. Codes of 256 and above are not tracked
  // but are still queued.
  if (virtual_key < keys_down_.size()) keys_down_[virtual_key] = down;
  Window* w = key_target();
  if (!w) return;
  // Repeat count 1; a release also has the previous-state and transition bits.
  const LPARAM flags = down ? 1 : static_cast<LPARAM>(0xC0000001u);
  wm_.messaging().queue_input(*w, down ? WM_KEYDOWN : WM_KEYUP, virtual_key, flags);
}

void StylusInput::character(char16_t c) {
  if (Window* w = key_target()) wm_.messaging().queue_input(*w, WM_CHAR, c, 1);
}

}  // namespace ppc::user
