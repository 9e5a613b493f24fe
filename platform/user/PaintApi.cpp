// Invalidation, WM_PAINT and the window device contexts.
#include "user/UserCall.h"

using ppc::gdi::Rect;
using ppc::user::UserCall;
using ppc::user::Window;
using ppc::user::WindowDcTable;

namespace {

// Invalidates the window and, if asked, its whole subtree, moving the rectangle into each child's
// coordinates on the way down.
void invalidate_tree(UserCall& call, Window& w, const Rect* rect, bool erase, bool children) {
  call.wm.painting().invalidate(w, rect, erase);
  if (!children) return;
  ppc::user::WindowTree& tree = call.wm.tree();
  for (Window* child : w.children) {
    if (!rect) {
      invalidate_tree(call, *child, nullptr, erase, true);
      continue;
    }
    // The rectangle in the child's client coordinates.
    const ppc::gdi::Point delta = tree.client_origin(w) - tree.client_origin(*child);
    // With client origins 10,20 for the parent and 30,50 for the child, the delta is -20,-30, so a
    // corner at 25,35 becomes 5,5. Parts outside the child are cut off by invalidate.
    const Rect moved = rect->translated(delta);
    invalidate_tree(call, *child, &moved, erase, true);
  }
}

void validate_tree(UserCall& call, Window& w, const Rect* rect, bool children) {
  call.wm.painting().validate(w, rect);
  if (!children) return;
  for (Window* child : w.children) validate_tree(call, *child, nullptr, true);
}

// Sends WM_PAINT now if the window has something to paint.
void update_now(UserCall& call, HWND window, bool children) {
  // Handles are kept instead of pointers, because each paint procedure runs without the lock and
  // may destroy windows later in the list.
  std::vector<HWND> order{window};
  if (children)
    if (Window* w = call.wm.tree().find(window)) {
      order.clear();
      for (Window* d : call.wm.tree().subtree(*w)) order.push_back(d->handle);
    }
  for (HWND h : order) {
    Window* w = call.wm.tree().find(h);
    // Checked at the window's turn, since an earlier procedure may have hidden, validated or
    // destroyed it. An empty update region means no message at all.
    if (!w || w->update.is_empty() || !call.wm.tree().visible(*w)) continue;
    call.wm.messaging().send(call.lock, call.self, h, WM_PAINT, 0, 0);
  }
}

}  // namespace

BOOL InvalidateRect(HWND window, LPCRECT rect, BOOL erase) {
  UserCall call;
  // This path ignores `rect` and `erase`: whatever is visible is invalidated, always with erase.
  if (!window) {
    // Every window of the device.
    call.wm.painting().expose(ppc::gdi::Region(call.wm.tree().desktop().rect));
    return TRUE;
  }
  Window* w = call.window(window);
  if (!w) return FALSE;
  const Rect area = rect ? Rect::from(*rect) : Rect{};
  // A null rectangle stands for the whole client area and must stay null; the empty `area` would
  // invalidate nothing.
  call.wm.painting().invalidate(*w, rect ? &area : nullptr, erase != FALSE);
  return TRUE;
}

BOOL ValidateRect(HWND window, LPCRECT rect) {
  UserCall call;
  Window* w = call.window(window);
  if (!w) return FALSE;
  const Rect area = rect ? Rect::from(*rect) : Rect{};
  call.wm.painting().validate(*w, rect ? &area : nullptr);
  return TRUE;
}

BOOL GetUpdateRect(HWND window, LPRECT rect, BOOL erase) {
  UserCall call;
  Window* w = call.window(window);
  if (!w) return FALSE;
  // Read before the erase message is sent, so the result tells the state at the time of the call.
  // The region itself is left in place, unlike in BeginPaint.
  const bool invalid = !w->update.is_empty();
  if (rect) *rect = w->update.bounds().to_api();
  if (invalid && erase && w->erase_pending) {
    HDC dc = call.wm.dcs().acquire(w, WindowDcTable::Area::Client, w->update);
    // Cleared before the send, so that a request made by the procedure itself is not lost
    // afterwards.
    w->erase_pending = false;
    const LRESULT erased =
        call.wm.messaging()
            .send(call.lock, call.self, window, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0)
            .value_or(0);
    // A 0 answer, or a failed send, means that the background was not erased, so the request is
    // put back for a later paint. The window is looked up again because it may have gone during
    // the send.
    if (!erased)
      if (Window* still = call.wm.tree().find(window)) still->erase_pending = true;
    if (dc) call.wm.dcs().release(dc);
  }
  return invalid ? TRUE : FALSE;
}

BOOL UpdateWindow(HWND window) {
  UserCall call;
  if (!call.window(window)) return FALSE;
  update_now(call, window, false);
  return TRUE;
}

BOOL RedrawWindow(HWND window, LPCRECT rect, HGDIOBJ region, UINT flags) {
  UserCall call;
  if (region) {
    // Update regions are given as rectangles on this handset.
    call.fail(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // Without a handle the desktop is meant, and through it all windows, since `children` is then
  // forced on.
  Window* w = window ? call.window(window) : &call.wm.tree().desktop();
  if (!w) return FALSE;
  const Rect area = rect ? Rect::from(*rect) : Rect{};
  const bool children = (flags & RDW_ALLCHILDREN) != 0 || call.wm.tree().is_desktop(*w);
  if (flags & RDW_INVALIDATE)
    invalidate_tree(call, *w, rect ? &area : nullptr, (flags & RDW_ERASE) != 0, children);
  // Comes after invalidation, so with both flags set the validated part wins, and before the
  // update, so that painting sees the final regions.
  if (flags & RDW_VALIDATE) validate_tree(call, *w, rect ? &area : nullptr, children);
  if (flags & (RDW_UPDATENOW | RDW_ERASENOW)) update_now(call, w->handle, children);
  return TRUE;
}

// The update region is taken before WM_ERASEBKGND is sent, so anything invalidated by that
// procedure is kept for the next WM_PAINT.
HDC BeginPaint(HWND window, PAINTSTRUCT* paint) {
  UserCall call;
  Window* w = call.window(window);
  if (!w || !paint) {
    // Only the null `paint` is reported here, as the failed lookup is left to call.window.
    if (w) call.fail(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  *paint = PAINTSTRUCT{};
  ppc::user::Painting::Taken taken = call.wm.painting().take_update(*w);
  // The bounds must be read before the next line moves the region into the DC.
  paint->rcPaint = taken.region.bounds().to_api();
  HDC dc = call.wm.dcs().acquire(w, WindowDcTable::Area::Client, std::move(taken.region));
  paint->hdc = dc;
  paint->fErase = taken.erase ? TRUE : FALSE;
  if (taken.erase && dc) {
    const LRESULT erased =
        call.wm.messaging()
            .send(call.lock, call.self, window, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0)
            .value_or(0);
    // A nonzero answer means that the background is done. Otherwise fErase stays TRUE and the
    // erasing is left to the program.
    paint->fErase = erased ? FALSE : TRUE;
  }
  return dc;
}

// Only gives back the DC; the window was already made valid in BeginPaint, so its handle is not
// looked up.
BOOL EndPaint(HWND window, const PAINTSTRUCT* paint) {
  UserCall call;
  if (!paint) return FALSE;
  if (paint->hdc) call.wm.dcs().release(paint->hdc);
  return TRUE;
}

HDC GetDC(HWND window) {
  UserCall call;
  const Window* w = window ? call.window(window) : nullptr;
  // A null handle is allowed and goes on to acquire as a null window; only a handle that was given
  // but not found fails.
  if (window && !w) return nullptr;
  return call.wm.dcs().acquire(w, WindowDcTable::Area::Client);
}

HDC GetWindowDC(HWND window) {
  UserCall call;
  const Window* w = window ? call.window(window) : nullptr;
  if (window && !w) return nullptr;
  return call.wm.dcs().acquire(w, WindowDcTable::Area::Window);
}

// The DC alone decides what is released, and the result is 1 or 0 accordingly.
int ReleaseDC(HWND window, HDC dc) {
  UserCall call;
  return call.wm.dcs().release(dc) ? 1 : 0;
}
