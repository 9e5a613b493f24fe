// The stylus and the keys, as the driver (a test, a scenario script, the simulator's screen)
// moves them. A stylus event goes to the capture window if there is one, else to the deepest
// shown, enabled window under the point (a disabled top-level window swallows it), as
// WM_LBUTTONDOWN / WM_MOUSEMOVE / WM_LBUTTONUP in that window's client coordinates; a second
// tap on a CS_DBLCLKS window soon after the first and close to it comes as WM_LBUTTONDBLCLK.
// Putting the stylus down on a top-level window that can be activated brings it to the
// foreground first (WA_CLICKACTIVE). Keys go to the focus window of the foreground window's
// thread, or to the foreground window.
//
// Driver levers never run window procedures: everything is queued for the windows' threads.
// The kernel lock is held by the caller (WindowManager's lever methods).
#pragma once

#include <array>
#include <cstdint>

#include "user/Window.h"

namespace ppc::user {

class WindowManager;

class StylusInput {
 public:
  // Two taps within this time and distance make a double tap.
  static constexpr std::uint64_t kDoubleTapMs = 500;
  static constexpr int kDoubleTapDistance = 4;

  explicit StylusInput(WindowManager& wm) : wm_(wm) {}

  void down(gdi::Point screen);
  void move(gdi::Point screen);
  void up(gdi::Point screen);
  void key(UINT virtual_key, bool down);
  void character(char16_t c);

  POINT position() const { return {position_.x, position_.y}; }
  bool pressed() const { return pressed_; }
  // Whether the key is held down now (as the driver last moved it).
  bool key_held(UINT virtual_key) const {
    return virtual_key < keys_down_.size() && keys_down_[virtual_key];
  }

 private:
  Window* target(gdi::Point screen) const;
  void deliver(Window& w, UINT message, WPARAM wparam, gdi::Point screen);
  Window* key_target() const;

  WindowManager& wm_;
  gdi::Point position_{};
  bool pressed_ = false;
  HWND last_down_window_ = nullptr;
  std::uint64_t last_down_time_ = 0;
  gdi::Point last_down_point_{};
  bool last_was_double_ = false;
  std::array<bool, 256> keys_down_{};
};

}  // namespace ppc::user
