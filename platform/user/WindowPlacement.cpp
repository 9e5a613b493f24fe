/*
 * Changes a window's visibility, position, z-order and enabled state, and sends the messages that
 * belong to each change. show and set_position follow one pattern: announce with
 * WM_WINDOWPOSCHANGING, alter the record, expose the affected screen area, tell the observers,
 * activate, then report with WM_WINDOWPOSCHANGED. A window that was hidden gives up activation
 * last. A send can destroy the window, so the handle is looked up again before the record is used.
 */
#include "user/WindowPlacement.h"

#include <algorithm>

#include "user/WindowManager.h"

namespace ppc::user {

// Gives the client area's origin, not the window's corner: a window at 10,40 with a frame of 1
// yields 11,41, with x in the low word and y in the high word.
LPARAM WindowPlacement::move_parameter(const Window& w) const {
  const gdi::Point origin = w.rect.top_left() + gdi::Point{w.frame(), w.frame()};
  return MAKELPARAM(origin.x, origin.y);
}

LPARAM WindowPlacement::size_parameter(const Window& w) const {
  const gdi::Size size = w.client_size();
  return MAKELPARAM(size.width, size.height);
}

void WindowPlacement::send_size_and_move(Lock& lock, kernel::Thread& self, HWND window) {
  Messaging& messaging = wm_.messaging();
  // Looked up separately for each message, since the WM_SIZE handler may destroy or move the
  // window. WM_MOVE then carries the position as it is by that time.
  if (Window* w = wm_.tree().find(window))
    messaging.send(lock, self, window, WM_SIZE, SIZE_RESTORED, size_parameter(*w));
  if (Window* w = wm_.tree().find(window))
    messaging.send(lock, self, window, WM_MOVE, 0, move_parameter(*w));
}

// Only the flags of pos are used; the values sent come from the window as it is now. The move goes
// out before the size, the reverse of send_size_and_move.
void WindowPlacement::position_changed(Lock& lock, kernel::Thread& self, HWND window,
                                       const WINDOWPOS& pos) {
  Messaging& messaging = wm_.messaging();
  if (!(pos.flags & SWP_NOMOVE))
    if (Window* w = wm_.tree().find(window))
      messaging.send(lock, self, window, WM_MOVE, 0, move_parameter(*w));
  if (!(pos.flags & SWP_NOSIZE))
    if (Window* w = wm_.tree().find(window))
      messaging.send(lock, self, window, WM_SIZE, SIZE_RESTORED, size_parameter(*w));
}

bool WindowPlacement::show(Lock& lock, kernel::Thread& self, HWND window, int command,
                           DWORD& error) {
  bool showing = true;
  bool activating = true;
  switch (command) {
    // Minimizing is treated as hiding: the window loses WS_VISIBLE and no separate minimized state
    // is kept.
    case SW_HIDE:
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED:
    case SW_SHOWMINNOACTIVE:
      showing = false;
      activating = false;
      break;
    case SW_SHOWNORMAL:
    case SW_SHOW:
    case SW_SHOWMAXIMIZED:
    case SW_RESTORE:
    case SW_SHOWDEFAULT: break;
    case SW_SHOWNOACTIVATE:
    case SW_SHOWNA: activating = false; break;
    default: error = ERROR_INVALID_PARAMETER; return false;
  }
  WindowTree& tree = wm_.tree();
  Messaging& messaging = wm_.messaging();
  Window* w = tree.find(window);
  if (!w) return false;
  const bool was_shown = w->shown();
  // Child windows and windows that cannot be activated are shown without becoming the foreground
  // window.
  activating = activating && !w->is_child() && w->activatable();
  // Nothing to change, so no messages are sent, but showing a visible window that is not in the
  // foreground still brings it there.
  if (showing == was_shown) {
    if (activating && wm_.activation().foreground() != window)
      wm_.activation().activate(lock, &self, window, WA_ACTIVE);
    return was_shown;
  }

  messaging.send(lock, self, window, WM_SHOWWINDOW, showing ? TRUE : FALSE, 0);
  if (!(w = tree.find(window))) return was_shown;
  WINDOWPOS pos{window,
                nullptr,
                w->rect.left,
                w->rect.top,
                w->rect.width(),
                w->rect.height(),
                SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER |
                    (showing ? SWP_SHOWWINDOW : SWP_HIDEWINDOW) |
                    (activating ? 0u : static_cast<UINT>(SWP_NOACTIVATE))};
  messaging.send(lock, self, window, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&pos));
  if (!(w = tree.find(window))) return was_shown;
  // Checked again because a handler of the two messages above may already have shown or hidden the
  // window.
  if (w->shown() != showing) {
    if (showing) {
      w->style |= WS_VISIBLE;
      wm_.painting().expose(tree.covered_region(*w));
      wm_.notify_observers(WindowEvent::Kind::Shown, window);
    } else {
      // Measured before the style is cleared, while the window still counts as shown. The showing
      // branch measures after setting it, for the same reason.
      gdi::Region covered = tree.covered_region(*w);
      w->style &= ~WS_VISIBLE;
      wm_.painting().expose(covered);
      wm_.notify_observers(WindowEvent::Kind::Hidden, window);
    }
  }
  if (activating) wm_.activation().activate(lock, &self, window, WA_ACTIVE);
  messaging.send(lock, self, window, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&pos));
  // A handler may have shown the window again meanwhile; activation is passed on only if it is
  // still hidden.
  if (!showing)
    if (Window* hidden = tree.find(window); hidden && !hidden->shown())
      wm_.activation().window_leaving(lock, &self, *hidden);
  // The result is the earlier visibility, not success: showing a hidden window returns false.
  return was_shown;
}

void WindowPlacement::reorder(Window& w, HWND insert_after) {
  WindowTree& tree = wm_.tree();
  if (insert_after == HWND_TOP) {
    tree.raise(w);
  } else if (insert_after == HWND_BOTTOM) {
    tree.lower(w);
  } else if (insert_after == HWND_TOPMOST) {
    // A child does not get the topmost style, but it is still raised among its siblings.
    if (!w.is_child()) w.ex_style |= WS_EX_TOPMOST;
    tree.raise(w);
  } else if (insert_after == HWND_NOTOPMOST) {
    w.ex_style &= ~WS_EX_TOPMOST;
    tree.raise(w);
  } else if (Window* sibling = tree.find(insert_after); sibling && sibling->parent == w.parent) {
    // An insert_after that is unknown or has another parent leaves the order as it was.
    tree.place_below(w, *sibling);
  }
}

bool WindowPlacement::set_position(Lock& lock, kernel::Thread& self, HWND window, HWND insert_after,
                                   int x, int y, int cx, int cy, UINT flags) {
  WindowTree& tree = wm_.tree();
  Messaging& messaging = wm_.messaging();
  Window* w = tree.find(window);
  if (!w || tree.is_desktop(*w)) return false;
  WINDOWPOS pos{window, insert_after, x, y, std::max(cx, 0), std::max(cy, 0), flags};
  // Fills in the real position, so a WM_WINDOWPOSCHANGING handler sees true values even when the
  // caller asked for no move.
  if (flags & SWP_NOMOVE) {
    pos.x = w->rect.left;
    pos.y = w->rect.top;
  }
  if (flags & SWP_NOSIZE) {
    pos.cx = w->rect.width();
    pos.cy = w->rect.height();
  }
  if (!(flags & SWP_NOSENDCHANGING)) {
    messaging.send(lock, self, window, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&pos));
    if (!(w = tree.find(window))) return false;
  }
  // The window may have changed the request; what it set in the flags counts too.
  const gdi::Rect old_rect = w->rect;
  gdi::Rect new_rect = old_rect;
  if (!(pos.flags & SWP_NOMOVE)) new_rect = gdi::Rect::from_size({pos.x, pos.y}, old_rect.size());
  // The size is clamped again because the handler may have put a negative one into pos.
  if (!(pos.flags & SWP_NOSIZE))
    new_rect =
        gdi::Rect::from_size(new_rect.top_left(), {std::max(pos.cx, 0), std::max(pos.cy, 0)});
  // show and hide stand for real changes: SWP_SHOWWINDOW on a window already shown triggers
  // neither a repaint nor an event.
  const bool show = (pos.flags & SWP_SHOWWINDOW) && !w->shown();
  const bool hide = (pos.flags & SWP_HIDEWINDOW) && w->shown();

  // The area before the change, joined below with the area after it. Moving an uncovered 100-wide
  // window from x 0 to x 20 exposes 0 to 120, including the strip it left.
  gdi::Region area = tree.covered_region(*w);
  // A copy to compare with afterwards, so that raising a window that is already on top does not
  // cause a repaint.
  const std::vector<Window*> order_before =
      w->parent ? w->parent->children : std::vector<Window*>{};
  w->rect = new_rect;
  if (!(pos.flags & SWP_NOZORDER)) reorder(*w, pos.hwndInsertAfter);
  if (show) w->style |= WS_VISIBLE;
  if (hide) w->style &= ~WS_VISIBLE;
  const bool reordered = w->parent && w->parent->children != order_before;
  if (!(pos.flags & SWP_NOREDRAW) && (new_rect != old_rect || show || hide || reordered)) {
    area.unite(tree.covered_region(*w));
    wm_.painting().expose(area);
  } else {
    // With no expose, the window DCs are still refreshed, since under SWP_NOREDRAW the rectangle
    // or the order may have changed.
    wm_.dcs().refresh();
  }
  if (show) wm_.notify_observers(WindowEvent::Kind::Shown, window);
  if (hide) wm_.notify_observers(WindowEvent::Kind::Hidden, window);
  if (new_rect != old_rect) wm_.notify_observers(WindowEvent::Kind::Moved, window);

  if (!(pos.flags & SWP_NOACTIVATE) && !w->is_child() && w->activatable() && tree.visible(*w))
    wm_.activation().activate(lock, &self, window, WA_ACTIVE);

  // Reports what happened, not what was asked. A request that moves the window to where it already
  // is gets SWP_NOMOVE, so position_changed would send no WM_MOVE for it.
  WINDOWPOS changed = pos;
  changed.x = new_rect.left;
  changed.y = new_rect.top;
  changed.cx = new_rect.width();
  changed.cy = new_rect.height();
  if (new_rect.top_left() == old_rect.top_left()) changed.flags |= SWP_NOMOVE;
  if (new_rect.size() == old_rect.size()) changed.flags |= SWP_NOSIZE;
  // Activation may have run handlers that destroyed the window, so w is not used past this point.
  if (tree.find(window))
    messaging.send(lock, self, window, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&changed));
  if (hide)
    if (Window* hidden = tree.find(window); hidden && !hidden->shown())
      wm_.activation().window_leaving(lock, &self, *hidden);
  return true;
}

bool WindowPlacement::enable(Lock& lock, kernel::Thread& self, HWND window, bool enable) {
  Window* w = wm_.tree().find(window);
  if (!w) return false;
  const bool was_disabled = !w->enabled();
  // No change means no WM_ENABLE. The result is whether the window was disabled before, so
  // enabling a disabled window returns true.
  if (enable == !was_disabled) return was_disabled;
  if (enable) {
    w->style &= ~WS_DISABLED;
  } else {
    w->style |= WS_DISABLED;
    // A disabled window takes no input: it loses the focus and the capture.
    if (w->queue && w->queue->focus) {
      Window* focus = wm_.tree().find(w->queue->focus);
      // Focus on a descendant is lost too: disabling a dialog takes it from an edit box inside.
      if (focus && (focus == w || wm_.tree().is_ancestor(*w, *focus))) {
        const HWND lost = w->queue->focus;
        // Cleared before the notification, so the WM_KILLFOCUS handler already finds the queue
        // without a focus window.
        w->queue->focus = nullptr;
        wm_.messaging().notify(lock, &self, lost, WM_KILLFOCUS, 0, 0);
      }
    }
    if (wm_.activation().capture() == window) wm_.activation().release_capture(lock, self);
  }
  if (wm_.tree().find(window)) wm_.messaging().send(lock, self, window, WM_ENABLE, enable, 0);
  return was_disabled;
}

}  // namespace ppc::user
