// Window placement, visibility, coordinates and hit testing.
#include "user/UserCall.h"

using ppc::user::UserCall;
using ppc::user::Window;

// The handle is passed on instead of `w`, since set_position takes the lock and the calling thread
// and may run window procedures. The desktop is refused here.
BOOL SetWindowPos(HWND window, HWND insertAfter, int x, int y, int width, int height, UINT flags) {
  UserCall call;
  Window* w = call.window(window);
  if (!w) return FALSE;
  if (call.wm.tree().is_desktop(*w)) {
    call.fail(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  return call.wm.placement().set_position(call.lock, call.self, window, insertAfter, x, y, width,
                                          height, flags)
             ? TRUE
             : FALSE;
}

BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint) {
  // The null `insertAfter` has no effect because SWP_NOZORDER keeps the stacking order, and
  // SWP_NOACTIVATE keeps the activation as it is.
  return SetWindowPos(
      window, nullptr, x, y, width, height,
      SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0u : static_cast<UINT>(SWP_NOREDRAW)));
}

BOOL BringWindowToTop(HWND window) {
  // The zero position and size are ignored thanks to SWP_NOMOVE and SWP_NOSIZE; only the order is
  // asked to change.
  return SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

BOOL ShowWindow(HWND window, int command) {
  UserCall call;
  Window* w = call.window(window);
  if (!w) return FALSE;
  if (call.wm.tree().is_desktop(*w)) {
    call.fail(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  DWORD error = 0;
  // The result is the earlier visibility, not success, so a failure travels separately in `error`.
  const bool was_shown = call.wm.placement().show(call.lock, call.self, window, command, error);
  if (error) call.fail(error);
  return was_shown ? TRUE : FALSE;
}

BOOL IsWindowVisible(HWND window) {
  UserCall call;
  // Uses the plain tree lookup, so an unknown handle just gives FALSE. The answer comes from the
  // tree and not from the window's own shown state alone.
  const Window* w = call.wm.tree().find(window);
  return w && call.wm.tree().visible(*w) ? TRUE : FALSE;
}

BOOL IsWindowEnabled(HWND window) {
  UserCall call;
  const Window* w = call.window(window);
  return w && w->enabled() ? TRUE : FALSE;
}

BOOL EnableWindow(HWND window, BOOL enable) {
  UserCall call;
  if (!call.window(window)) return FALSE;
  return call.wm.placement().enable(call.lock, call.self, window, enable != FALSE) ? TRUE : FALSE;
}

BOOL GetWindowRect(HWND window, LPRECT rect) {
  UserCall call;
  const Window* w = call.window(window);
  if (!w || !rect) return FALSE;
  *rect = call.wm.tree().window_on_screen(*w).to_api();
  return TRUE;
}

BOOL GetClientRect(HWND window, LPRECT rect) {
  UserCall call;
  const Window* w = call.window(window);
  if (!w || !rect) return FALSE;
  // The origin is always 0,0, so right and bottom equal the client width and height.
  const ppc::gdi::Size size = w->client_size();
  *rect = {0, 0, size.width, size.height};
  return TRUE;
}

BOOL ClientToScreen(HWND window, LPPOINT point) {
  UserCall call;
  const Window* w = call.window(window);
  if (!w || !point) return FALSE;
  // Adds the client origin: with it at 10,30, client point 5,5 becomes 15,35 on the screen.
  // ScreenToClient subtracts the same origin, so the two undo each other while the window stays
  // put.
  const ppc::gdi::Point origin = call.wm.tree().client_origin(*w);
  point->x += origin.x;
  point->y += origin.y;
  return TRUE;
}

BOOL ScreenToClient(HWND window, LPPOINT point) {
  UserCall call;
  const Window* w = call.window(window);
  if (!w || !point) return FALSE;
  const ppc::gdi::Point origin = call.wm.tree().client_origin(*w);
  point->x -= origin.x;
  point->y -= origin.y;
  return TRUE;
}

// A null handle on either side stands for the desktop. Source origin 10,30 and target origin 4,50
// give a delta of 6,-20, so point 1,1 becomes 7,-19.
int MapWindowPoints(HWND from, HWND to, LPPOINT points, UINT count) {
  UserCall call;
  ppc::user::WindowTree& tree = call.wm.tree();
  const Window* source = from ? call.window(from) : &tree.desktop();
  const Window* target = to ? call.window(to) : &tree.desktop();
  if (!source || !target) return 0;
  const ppc::gdi::Point delta = tree.client_origin(*source) - tree.client_origin(*target);
  for (UINT i = 0; points && i < count; ++i) {
    points[i].x += delta.x;
    points[i].y += delta.y;
  }
  // A 0 result is also right when both origins are equal, so the error is reset to let a caller
  // tell that from failure.
  call.fail(ERROR_SUCCESS);
  // Packs the horizontal shift into the low 16 bits and the vertical one into the high 16 bits.
  return MAKELONG(delta.x, delta.y);
}

HWND WindowFromPoint(POINT point) {
  UserCall call;
  ppc::user::WindowTree& tree = call.wm.tree();
  const ppc::gdi::Point p{static_cast<int>(point.x), static_cast<int>(point.y)};
  // The hit test comes first because it can find a child; the search below considers top-level
  // windows only.
  if (const Window* hit = tree.hit_test(p)) return hit->handle;
  // A disabled top-level window: it is what lies there.
  for (const Window* top : tree.top_levels())
    if (top->shown() && tree.window_on_screen(*top).contains(p)) return top->handle;
  // With no window at the point the desktop is returned, so the result is not null even for a
  // point off the screen.
  return tree.desktop().handle;
}

// Looks at direct children only and returns the first match in list order, without asking whether
// the child is shown or enabled.
HWND ChildWindowFromPoint(HWND parent, POINT point) {
  UserCall call;
  const Window* w = call.window(parent);
  if (!w) return nullptr;
  const ppc::gdi::Point p{static_cast<int>(point.x), static_cast<int>(point.y)};
  // Null means outside the parent's client area, while a point inside it that no child covers
  // gives the parent itself.
  if (!ppc::gdi::Rect::from_size({}, w->client_size()).contains(p)) return nullptr;
  for (const Window* child : w->children)
    if (child->rect.contains(p)) return child->handle;
  return parent;
}

int GetSystemMetrics(int index) {
  UserCall call;
  const ppc::gdi::Size screen = call.wm.screen_size();
  // Read under the lock that `call` holds, as the accessor's name requires.
  const RECT& work = call.wm.work_area_locked();
  switch (index) {
    case SM_CXSCREEN:
    case SM_CXFULLSCREEN: return screen.width;
    case SM_CYSCREEN: return screen.height;
    // Only the height follows the work area: from top 26 to bottom 320 it is 294, while the
    // full-screen width is that of the screen.
    case SM_CYFULLSCREEN: return work.bottom - work.top;
    case SM_CXVSCROLL:
    case SM_CYHSCROLL: return 13;
    case SM_CYCAPTION:
    case SM_CYMENU: return 26;
    case SM_CXBORDER:
    case SM_CYBORDER:
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME: return 1;
    case SM_CXEDGE:
    case SM_CYEDGE: return 2;
    case SM_CXICON:
    case SM_CYICON: return 32;
    case SM_CXSMICON:
    case SM_CYSMICON: return 16;
    // The metric spans the whole area around the first tap, so the distance counts once to each
    // side.
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK: return 2 * ppc::user::StylusInput::kDoubleTapDistance;
    default: return 0;
  }
}
