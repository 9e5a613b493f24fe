// Invalidation: each window keeps the part of its client area that needs painting (its update
// region) and whether the background should be erased first. WM_PAINT is never queued: a
// retrieval that finds nothing else asks for a visible window of its thread with a non-empty
// update region. Showing, moving, raising, hiding and destroying windows invalidate whatever
// becomes visible (the windows "exposed" by the change), with erase.
#pragma once

#include <functional>

#include "user/Window.h"

namespace ppc::user {

class ThreadMessages;
class WindowManager;

class Painting {
 public:
  explicit Painting(WindowManager& wm) : wm_(wm) {}

  // `rect` in client coordinates; null for the whole client area.
  void invalidate(Window& w, const gdi::Rect* rect, bool erase);
  void validate(Window& w, const gdi::Rect* rect);
  // Every window visible somewhere in the screen area is invalidated there.
  void expose(const gdi::Region& screen_area);
  // The first window of the thread that needs painting and that `accept` takes, parents before
  // children; null when there is none. Update regions are clipped to what is visible, so a
  // window covered entirely is not asked to paint.
  HWND window_needing_paint(ThreadMessages& queue, const std::function<bool(HWND)>& accept);

  // BeginPaint's bookkeeping: takes the update region (client coordinates) and the erase
  // request, leaving the window valid.
  struct Taken {
    gdi::Region region;
    bool erase = false;
  };
  Taken take_update(Window& w);

 private:
  void mark(Window& w);

  WindowManager& wm_;
};

}  // namespace ppc::user
