/*
 * Builds windows and takes them apart, both on request and when a thread or process ends. Creation
 * fills in a hidden record, sends WM_CREATE, and only then makes the window Live and shows it.
 * destroy and remove_silently both mark the subtree Destroying, clear its visibility, pass
 * activation on and finish in remove_record, which undoes the bookkeeping. Messages can run
 * program code that destroys windows, so handles are kept across them and looked up again
 * afterwards.
 */
#include "user/WindowLifecycle.h"

#include <algorithm>

#include "kernel/Process.h"
#include "kernel/Text.h"
#include "kernel/Thread.h"
#include "user/WindowManager.h"

namespace ppc::user {

namespace {

// Appends each child's subtree before the window itself. For A with children B and C, and D under
// B, the order is D, B, C, A.
void post_order(const Window& w, std::vector<HWND>& out) {
  for (const Window* child : w.children) post_order(*child, out);
  out.push_back(w.handle);
}

// Handles can outlive their windows: a lookup of one that is gone gives null, where a kept Window
// pointer would dangle.
std::vector<HWND> handles_of(const std::vector<Window*>& windows) {
  std::vector<HWND> out;
  out.reserve(windows.size());
  for (const Window* w : windows) out.push_back(w->handle);
  return out;
}

}  // namespace

gdi::Rect WindowLifecycle::initial_rect(const CreateRequest& r, bool top_level) const {
  int x = r.x;
  int y = r.y;
  int width = r.width;
  int height = r.height;
  if (top_level) {
    // The default place of a program's window: the work area, below the navigation bar.
    const RECT& work = wm_.work_area_locked();
    // A default x makes y default too, whatever y holds. With a work area of (0,26)-(240,320), the
    // window starts at 0,26.
    if (x == CW_USEDEFAULT) {
      x = work.left;
      y = work.top;
    } else if (y == CW_USEDEFAULT) {
      y = work.top;
    }
    // Comes after x and y are settled, because the default size reaches from that corner to the
    // work area's far edges. At 10,50 in a work area ending at 240,320 it is 230 by 270. A default
    // width replaces the height as well.
    if (width == CW_USEDEFAULT) {
      width = work.right - x;
      height = work.bottom - y;
    } else if (height == CW_USEDEFAULT) {
      height = work.bottom - y;
    }
  } else {
    for (int* value : {&x, &y, &width, &height})
      if (*value == CW_USEDEFAULT) *value = 0;
  }
  return gdi::Rect::from_size({x, y}, {std::max(width, 0), std::max(height, 0)});
}

HWND WindowLifecycle::create(Lock& lock, kernel::Thread& self, const CreateRequest& request,
                             DWORD& error) {
  WindowTree& tree = wm_.tree();
  auto window_class = wm_.classes().find(request.class_name, self.process().id());
  if (!window_class) {
    error = ERROR_CANNOT_FIND_WND_CLASS;
    return nullptr;
  }
  const bool child = (request.style & WS_CHILD) != 0;
  Window* parent = &tree.desktop();
  Window* owner = nullptr;
  if (request.parent) {
    Window* given = tree.find(request.parent);
    if (!given || given->stage == WindowStage::Destroying) {
      error = ERROR_INVALID_WINDOW_HANDLE;
      return nullptr;
    }
    if (child) {
      parent = given;
    } else if (!tree.is_desktop(*given)) {
      owner = &tree.top_level(*given);
    }
  } else if (child) {
    error = ERROR_TLW_WITH_WSCHILD;
    return nullptr;
  }

  // Makes sure self.messages exists before the new window takes it as its queue.
  wm_.queue_of(self);
  Window& w = tree.create(*parent);
  w.window_class = window_class;
  w.thread = &self;
  w.queue = self.messages;
  w.process_id = self.process().id();
  w.thread_id = self.id();
  w.procedure = window_class->procedure;
  // The window stays hidden through WM_CREATE, so the show call at the end finds a real change
  // from hidden to shown. The CREATESTRUCTW below still carries the requested style.
  w.style = request.style & ~WS_VISIBLE;
  w.ex_style = child ? request.ex_style & ~WS_EX_TOPMOST : request.ex_style;
  w.text = kernel::from_wide(request.title);
  w.rect = initial_rect(request, !child);
  w.owner = owner;
  w.id = reinterpret_cast<UINT_PTR>(request.menu);
  w.instance = request.instance;
  w.extra.assign(static_cast<std::size_t>(window_class->window_extra), 0);
  // The tree placed the window before its extended style was set, so a topmost one has to be
  // raised again now.
  if (w.topmost()) tree.raise(w);
  ++window_class->window_count;
  const HWND handle = w.handle;

  CREATESTRUCTW cs{};
  cs.lpCreateParams = request.param;
  cs.hInstance = request.instance;
  cs.hMenu = request.menu;
  cs.hwndParent = request.parent;
  // Position and size come from the resolved rectangle, so the handler does not see CW_USEDEFAULT.
  cs.cy = w.rect.height();
  cs.cx = w.rect.width();
  cs.y = w.rect.top;
  cs.x = w.rect.left;
  cs.style = static_cast<LONG>(request.style);
  cs.lpszName = request.title;
  cs.lpszClass = request.class_name;
  cs.dwExStyle = request.ex_style;
  const LRESULT created =
      wm_.messaging().call(lock, handle, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs));
  // The handler may have destroyed the window, which leaves w dangling; from here on the record is
  // reached through the handle.
  Window* made = tree.find(handle);
  if (!made || made->stage == WindowStage::Destroying) {
    error = 0;  // destroyed by its own WM_CREATE handler
    return nullptr;
  }
  if (created == -1) {
    DWORD ignored = 0;
    destroy(lock, self, handle, ignored);
    error = 0;
    return nullptr;
  }
  made->stage = WindowStage::Live;
  if (!child) {
    // remove_record reports a destruction only when this is set, so a window that fails in
    // WM_CREATE produces neither a Created nor a Destroyed event.
    made->announced = true;
    wm_.record("window.create", *made);
    wm_.notify_observers(WindowEvent::Kind::Created, handle);
  }
  wm_.placement().send_size_and_move(lock, self, handle);
  if ((request.style & WS_VISIBLE) && tree.find(handle)) {
    DWORD ignored = 0;
    wm_.placement().show(lock, self, handle, SW_SHOW, ignored);
  }
  return tree.find(handle) ? handle : nullptr;
}

bool WindowLifecycle::destroy(Lock& lock, kernel::Thread& self, HWND window, DWORD& error) {
  WindowTree& tree = wm_.tree();
  Messaging& messaging = wm_.messaging();
  Window* w = tree.find(window);
  if (!w || tree.is_desktop(*w)) {
    error = ERROR_INVALID_WINDOW_HANDLE;
    return false;
  }
  if (w->thread != &self) {
    error = ERROR_ACCESS_DENIED;
    return false;
  }
  // A handler that calls destroy again on a window already going gets success, and the messages
  // are not sent twice.
  if (w->stage == WindowStage::Destroying) return true;

  // The handles are copied first because each nested destroy changes the set of owned windows. One
  // of them may also take another with it, hence the lookup inside the loop.
  for (HWND owned : handles_of(tree.owned_by(*w))) {
    Window* o = tree.find(owned);
    if (!o) continue;
    if (o->thread == &self) {
      DWORD ignored = 0;
      destroy(lock, self, owned, ignored);
    } else {
      o->owner = nullptr;
    }
  }
  if (!(w = tree.find(window)) || w->stage == WindowStage::Destroying) return true;

  // Marked before any message goes out, so that handlers cannot start a second destroy or create
  // new children under these windows.
  for (Window* x : tree.subtree(*w)) x->stage = WindowStage::Destroying;
  if (w->shown()) {
    // The area is measured while the window is still shown, and exposed once it no longer counts
    // as visible.
    const gdi::Region covered = tree.covered_region(*w);
    w->style &= ~WS_VISIBLE;
    wm_.painting().expose(covered);
  }
  wm_.activation().window_leaving(lock, &self, *w);

  if (!(w = tree.find(window))) return true;
  for (HWND x : handles_of(tree.subtree(*w)))
    if (Window* xw = tree.find(x); xw && xw->thread == &self)
      messaging.call(lock, x, WM_DESTROY, 0, 0);

  // The tree as it is now: the handlers above may have destroyed or made children.
  if (!(w = tree.find(window))) return true;
  // Collected before the first WM_NCDESTROY, so the order holds even if a handler changes the
  // tree.
  std::vector<HWND> children_first;
  post_order(*w, children_first);
  for (HWND x : children_first)
    if (Window* xw = tree.find(x)) xw->stage = WindowStage::Destroying;
  for (HWND x : children_first)
    if (Window* xw = tree.find(x); xw && xw->thread == &self)
      messaging.call(lock, x, WM_NCDESTROY, 0, 0);
  remove_record(window);
  return true;
}

// Each recursive call takes the last child out of the list, which ends the loop. The window's own
// record leaves the tree last, because the trace and the observers still need to read it.
void WindowLifecycle::remove_record(HWND window) {
  WindowTree& tree = wm_.tree();
  Window* w = tree.find(window);
  if (!w) return;
  while (!w->children.empty()) remove_record(w->children.back()->handle);
  wm_.activation().forget(window);
  wm_.messaging().window_gone(*w);
  wm_.dcs().window_gone(window);
  if (w->window_class) --w->window_class->window_count;
  if (w->announced) {
    wm_.record("window.destroy", *w);
    wm_.notify_observers(WindowEvent::Kind::Destroyed, window);
  }
  tree.remove(*w);
}

void WindowLifecycle::remove_silently(HWND window) {
  WindowTree& tree = wm_.tree();
  Window* w = tree.find(window);
  if (!w || tree.is_desktop(*w)) return;
  for (Window* x : tree.subtree(*w)) x->stage = WindowStage::Destroying;
  // Stays empty for a hidden window. It is kept as a value because the window is gone by the time
  // it is exposed.
  gdi::Region covered;
  if (w->shown()) {
    covered = tree.covered_region(*w);
    w->style &= ~WS_VISIBLE;
  }
  // With no calling thread nothing runs a procedure, so the lock is never released here.
  Lock not_released;
  wm_.activation().window_leaving(not_released, nullptr, *w);
  remove_record(window);
  wm_.painting().expose(covered);
}

void WindowLifecycle::thread_ended(kernel::Thread& thread) {
  // create gives a thread its queue before its first window, so a thread without one has no
  // windows to remove.
  if (!thread.messages) return;
  wm_.messaging().thread_ended(*thread.messages);
  std::vector<HWND> owned;
  for (Window* w : wm_.tree().all())
    if (w->thread == &thread) owned.push_back(w->handle);
  // Removing a parent also removes its descendants, so later handles in the list may already be
  // gone; remove_silently ignores those.
  for (HWND window : owned) remove_silently(window);
}

void WindowLifecycle::process_ended(kernel::Process& process) {
  std::vector<HWND> left;
  for (Window* w : wm_.tree().all())
    if (w->process_id == process.id()) left.push_back(w->handle);
  // Windows go before classes, because remove_record still lowers the window count of each
  // window's class.
  for (HWND window : left) remove_silently(window);
  wm_.classes().remove_process(process.id());
}

}  // namespace ppc::user
