/*
 * Tracks the foreground window, the window with the capture and each thread's focus, and sends the
 * messages that go with every move. activate restacks a top-level window and hands over the
 * foreground through switch_to; set_focus activates the window's top level first when needed.
 * window_leaving moves all three away from a window that is going, and forget clears a handle
 * without messaging the window. Message handlers may destroy windows or activate others, so
 * handles are kept across a send and looked up again afterwards. Foreground and capture are held
 * here, but the focus lives in the thread's message queue.
 */
#include "user/Activation.h"

#include "user/WindowManager.h"

namespace ppc::user {

namespace {

// Owner chains are short; the bound only protects against a cycle built with GWL_HWNDPARENT.
constexpr int kMaxOwnerDepth = 32;

// Raises the owner before its pop-ups, so they end above it. If A owns B and C, with B above C,
// the raises run A, C, B and leave B, C, A from the top. At the depth limit the window itself is
// still raised, but its pop-ups are not followed.
void raise_owned(WindowTree& tree, Window& top, int depth) {
  tree.raise(top);
  if (depth >= kMaxOwnerDepth) return;
  // Bottom-most first, so that the pop-ups keep their order among themselves.
  std::vector<Window*> popups = tree.owned_by(top);
  for (auto it = popups.rbegin(); it != popups.rend(); ++it) raise_owned(tree, **it, depth + 1);
}

}  // namespace

// The ancestor counts as within itself, and a handle no longer in the tree is within nothing.
bool Activation::within(HWND window, const Window& ancestor) const {
  const Window* w = wm_.tree().find(window);
  return w && (w == &ancestor || wm_.tree().is_ancestor(ancestor, *w));
}

void Activation::raise_with_popups(Window& top) { raise_owned(wm_.tree(), top, 0); }

// A child window activates its top-level window. False means nothing was changed; true is also
// returned when the window was already in the foreground.
bool Activation::activate(Lock& lock, kernel::Thread* self, HWND window, WORD how,
                          OwnedPopups popups) {
  WindowTree& tree = wm_.tree();
  Window* w = tree.find(window);
  if (!w || tree.is_desktop(*w)) return false;
  Window& top = tree.top_level(*w);
  if (!top.activatable() || top.stage == WindowStage::Destroying || !top.thread) return false;
  const HWND target = top.handle;

  // Compared with the order after raising, so that an unchanged stack causes no repainting.
  const std::vector<Window*> before = tree.top_levels();
  if (popups == OwnedPopups::Raise) {
    raise_with_popups(top);
  } else {
    tree.raise(top);
  }
  if (tree.top_levels() != before) {
    // What was covered before shows now.
    gdi::Region area(tree.window_on_screen(top));
    for (Window* popup : tree.owned_by(top)) area.unite(tree.window_on_screen(*popup));
    wm_.painting().expose(area);
  }
  // Comes last because its messages may destroy `top`. A window already in the foreground gets no
  // second WM_ACTIVATE.
  if (foreground_ != target) switch_to(lock, self, foreground_, target, how);
  return true;
}

void Activation::switch_to(Lock& lock, kernel::Thread* self, HWND old_window, HWND new_window,
                           WORD how) {
  WindowTree& tree = wm_.tree();
  Messaging& messaging = wm_.messaging();
  // Set before any message goes out, so handlers see the new foreground and the check at the end
  // can tell whether one of them changed it again.
  foreground_ = new_window;
  if (Window* n = tree.find(new_window)) wm_.record("window.foreground", *n);
  wm_.notify_observers(WindowEvent::Kind::Foreground, new_window);

  if (tree.find(old_window)) {
    messaging.notify(lock, self, old_window, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 0),
                     reinterpret_cast<LPARAM>(new_window));
    // Looked up again because the WM_ACTIVATE handler may have destroyed the window or moved the
    // focus.
    Window* old = tree.find(old_window);
    if (old && old->queue && within(old->queue->focus, *old)) {
      const HWND focus = old->queue->focus;
      old->queue->focus = nullptr;
      const Window* gaining = tree.find(new_window);
      // Focus belongs to a thread, so the gaining window is named only when it shares the old
      // window's thread; otherwise the parameter is 0.
      const WPARAM next =
          gaining && gaining->thread == old->thread ? reinterpret_cast<WPARAM>(new_window) : 0;
      messaging.notify(lock, self, focus, WM_KILLFOCUS, next, 0);
    }
  }
  // A handler above may have activated yet another window meanwhile; it then had its turn.
  if (new_window && foreground_ == new_window && tree.find(new_window))
    messaging.notify(lock, self, new_window, WM_ACTIVATE, MAKEWPARAM(how, 0),
                     reinterpret_cast<LPARAM>(old_window));
}

// Returns the focus held on entry. Null can mean that there was none, or that the window is
// unknown or belongs to another thread, in which case nothing changes.
HWND Activation::set_focus(Lock& lock, kernel::Thread& self, HWND window) {
  WindowTree& tree = wm_.tree();
  Messaging& messaging = wm_.messaging();
  ThreadMessages& q = wm_.queue_of(self);
  const HWND previous = q.focus;
  if (!window) {
    if (previous) {
      q.focus = nullptr;
      messaging.call(lock, previous, WM_KILLFOCUS, 0, 0);
    }
    return previous;
  }
  Window* w = tree.find(window);
  if (!w || w->thread != &self) return nullptr;
  Window& top = tree.top_level(*w);
  if (foreground_ != top.handle && top.activatable()) activate(lock, &self, top.handle, WA_ACTIVE);
  // Activation sends messages, and a handler may have destroyed the window.
  if (!tree.find(window)) return previous;
  // Read afresh because activation may have cleared or moved the focus since `previous` was taken.
  // A handler may even have focused this window already, and then no messages are due.
  const HWND old = q.focus;
  if (old == window) return previous;
  if (old) messaging.call(lock, old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(window), 0);
  // The WM_KILLFOCUS handler may have destroyed the window too, and the focus must not be set to a
  // dead handle.
  if (!tree.find(window)) return previous;
  q.focus = window;
  messaging.call(lock, window, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
  return previous;
}

void Activation::focus_on_activation(Lock& lock, kernel::Thread& self, HWND window) {
  if (foreground_ != window) return;
  Window* w = wm_.tree().find(window);
  if (!w || w->thread != &self) return;
  // Focus already on the window or one of its children is kept, so a choice made by an activation
  // handler is not overridden.
  if (within(w->queue->focus, *w)) return;
  set_focus(lock, self, window);
}

HWND Activation::set_capture(Lock& lock, kernel::Thread& self, HWND window) {
  Window* w = wm_.tree().find(window);
  if (!w || w->thread != &self) return nullptr;
  const HWND old = capture_;
  // Stored before the old holder is told, so its handler sees the new capture. Capturing the same
  // window again sends nothing.
  capture_ = window;
  if (old && old != window)
    wm_.messaging().notify(lock, &self, old, WM_CAPTURECHANGED, 0,
                           reinterpret_cast<LPARAM>(window));
  return old;
}

bool Activation::release_capture(Lock& lock, kernel::Thread& self) {
  const HWND old = capture_;
  if (!old) return true;
  const Window* w = wm_.tree().find(old);
  // Only the thread of the capturing window may release it, but a capture whose window is gone can
  // be cleared by any thread.
  if (w && w->thread != &self) return false;
  capture_ = nullptr;
  wm_.messaging().notify(lock, &self, old, WM_CAPTURECHANGED, 0, 0);
  return true;
}

Window* Activation::successor(const Window& leaving) const {
  auto usable = [&](const Window* w) {
    return w && w != &leaving && w->shown() && w->enabled() && w->activatable() && w->thread &&
           !w->queue->ended && w->stage != WindowStage::Destroying;
  };
  // The owner is preferred. Failing that, the first usable top-level window is taken, passing over
  // those owned by the leaving one, and null means no window can take over.
  if (usable(leaving.owner)) return leaving.owner;
  for (Window* top : wm_.tree().top_levels())
    if (usable(top) && top->owner != &leaving) return top;
  return nullptr;
}

void Activation::window_leaving(Lock& lock, kernel::Thread* self, Window& w) {
  WindowTree& tree = wm_.tree();
  Messaging& messaging = wm_.messaging();
  // Kept because `w` may be destroyed by the messages sent below; after the first step the window
  // is reached only through this handle.
  const HWND handle = w.handle;

  if (foreground_ == handle) {
    Window* next = successor(w);
    switch_to(lock, self, handle, next ? next->handle : nullptr, WA_ACTIVE);
  }

  // The focus of the window's thread, if still inside it, goes to the parent of a child
  // window, else nowhere.
  Window* leaving = tree.find(handle);
  // If the window was in the foreground, switch_to has normally taken the focus away already, and
  // this step finds nothing to do.
  if (leaving && leaving->queue && within(leaving->queue->focus, *leaving)) {
    ThreadMessages& q = *leaving->queue;
    const HWND focus = q.focus;
    Window* parent = leaving->is_child() ? leaving->parent : nullptr;
    const HWND heir = parent && parent->stage != WindowStage::Destroying ? parent->handle : nullptr;
    q.focus = heir;
    messaging.notify(lock, self, focus, WM_KILLFOCUS, reinterpret_cast<WPARAM>(heir), 0);
    // The WM_KILLFOCUS handler may have moved the focus elsewhere, and then the parent must not be
    // told it has it.
    if (heir && q.focus == heir)
      messaging.notify(lock, self, heir, WM_SETFOCUS, reinterpret_cast<WPARAM>(focus), 0);
  }

  leaving = tree.find(handle);
  if (leaving && within(capture_, *leaving)) {
    const HWND captured = capture_;
    // Cleared first, so a handler that asks for the capture anew is not overwritten.
    capture_ = nullptr;
    messaging.notify(lock, self, captured, WM_CAPTURECHANGED, 0, 0);
  }
}

// Sends no window messages; only the observers hear that there is no foreground window now. A
// thread's focus is not touched here.
void Activation::forget(HWND window) {
  if (foreground_ == window) {
    foreground_ = nullptr;
    wm_.notify_observers(WindowEvent::Kind::Foreground, nullptr);
  }
  if (capture_ == window) capture_ = nullptr;
}

}  // namespace ppc::user
