/*
 * Delivers window messages between threads under one kernel lock, which is given up only while a
 * program's procedure runs. Sends to another thread travel as shared records through the
 * receiver's incoming queue, and handle_incoming runs them and completes them so that the blocked
 * sender wakes. Posts, quit, input, paint and timers are instead picked up by take, which next
 * repeats until something matches. Since the world may change during any call into a program,
 * windows are looked up again by handle afterwards, and window_gone and thread_ended settle what
 * can no longer be handled.
 */
#include "user/Messaging.h"

#include <algorithm>
#include <sstream>

#include "kernel/Device.h"
#include "kernel/Thread.h"
#include "user/WindowManager.h"

namespace ppc::user {

namespace {

// Releases the kernel lock for the duration of a call into a program and takes it back, also
// when the call unwinds because its thread is being ended.
class Unlocked {
 public:
  // The caller must hold the lock on entry; window and queue pointers read before this may be
  // stale once it is taken back.
  explicit Unlocked(Lock& lock) : lock_(lock) { lock_.unlock(); }
  ~Unlocked() { lock_.lock(); }
  Unlocked(const Unlocked&) = delete;
  Unlocked& operator=(const Unlocked&) = delete;

 private:
  Lock& lock_;
};

// Builds the text that tells what a blocked sender waits for: message 15 to thread 7 gives "a
// reply to message 0xf from thread 7".
std::string describe_send(const SentMessage& m, DWORD receiver) {
  std::ostringstream out;
  out << "a reply to message 0x" << std::hex << m.message << std::dec << " from thread "
      << receiver;
  return out.str();
}

}  // namespace

LRESULT Messaging::call(Lock& lock, HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  Window* w = wm_.tree().find(window);
  if (!w || !w->procedure) return 0;
  // Copied while the lock is held, because the window may be destroyed or given another procedure
  // once it is released.
  WNDPROC procedure = w->procedure;
  Unlocked unlocked(lock);
  return procedure(window, message, wparam, lparam);
}

// An empty result means that the send failed, which keeps it apart from a procedure that answered
// 0.
std::optional<LRESULT> Messaging::send(Lock& lock, kernel::Thread& self, HWND window, UINT message,
                                       WPARAM wparam, LPARAM lparam) {
  Window* w = wm_.tree().find(window);
  if (!w) return std::nullopt;
  if (!w->thread) return 0;  // the desktop handles nothing
  if (w->thread == &self) return call(lock, window, message, wparam, lparam);
  // A counted reference keeps the queue alive through the wait, even if the window goes in the
  // meantime.
  std::shared_ptr<ThreadMessages> receiver = w->queue;
  if (receiver->ended) return std::nullopt;

  ThreadMessages& mine = wm_.queue_of(self);
  auto sent = std::make_shared<SentMessage>();
  sent->window = window;
  sent->message = message;
  sent->wparam = wparam;
  sent->lparam = lparam;
  sent->sender = &self;
  // Listed here so that thread_ended can clear the sender pointer if this thread ends first.
  mine.awaiting.push_back(sent);
  // Whatever way this wait ends (the thread may be ended while blocked), the receiver must not
  // try to wake this thread afterwards.
  struct Forget {
    ThreadMessages& mine;
    SentMessage& sent;
    // Runs before the local `sent` reference is dropped, so the record is still valid here. The
    // receiver may hold its own reference for longer, hence the cleared pointer.
    ~Forget() {
      sent.sender = nullptr;
      std::erase_if(mine.awaiting, [&](const auto& m) { return m.get() == &sent; });
    }
  } forget{mine, *sent};
  receiver->incoming.push_back(sent);
  wake_for_sent(receiver->thread());

  const std::string what = describe_send(*sent, receiver->thread_id());
  // A wake-up does not mean that the answer is there: it also comes for messages sent to this
  // thread. After handling some, `done` is tested again before blocking, as the reply may have
  // arrived while the lock was released.
  while (!sent->done) {
    if (handle_incoming(lock, self)) continue;
    wm_.device().scheduler().block(lock, self, std::nullopt, kernel::WaitKind::Reply, what);
  }
  if (sent->failed) return std::nullopt;
  return sent->result;
}

// True means handled or queued, not that the procedure has run. The queued record has no sender,
// so completing it wakes nobody and in_send reports false for it.
bool Messaging::notify(Lock& lock, kernel::Thread* self, HWND window, UINT message, WPARAM wparam,
                       LPARAM lparam) {
  Window* w = wm_.tree().find(window);
  if (!w || !w->thread) return false;
  if (self && w->thread == self) {
    call(lock, window, message, wparam, lparam);
    return true;
  }
  if (w->queue->ended) return false;
  auto sent = std::make_shared<SentMessage>();
  sent->window = window;
  sent->message = message;
  sent->wparam = wparam;
  sent->lparam = lparam;
  w->queue->incoming.push_back(std::move(sent));
  wake_for_sent(*w->thread);
  return true;
}

// Time and stylus position are those of this moment, so a queued message keeps the values from
// when it was queued, while paint, timer and quit messages get those of their retrieval.
MSG Messaging::make_message(HWND window, UINT message, WPARAM wparam, LPARAM lparam) const {
  MSG msg{};
  msg.hwnd = window;
  msg.message = message;
  msg.wParam = wparam;
  msg.lParam = lparam;
  msg.time = static_cast<DWORD>(wm_.now_ms());
  msg.pt = wm_.stylus().position();
  return msg;
}

DWORD Messaging::post(Window& w, UINT message, WPARAM wparam, LPARAM lparam) {
  if (!w.queue) return ERROR_ACCESS_DENIED;  // the desktop
  if (w.queue->ended) return ERROR_INVALID_WINDOW_HANDLE;
  // A full queue refuses the new message and keeps the old ones.
  if (w.queue->posted.size() >= ThreadMessages::kPostedLimit) return ERROR_NOT_ENOUGH_QUOTA;
  w.queue->posted.push_back(make_message(w.handle, message, wparam, lparam));
  wake_for_posted(*w.queue);
  return ERROR_SUCCESS;
}

DWORD Messaging::post_to_thread(ThreadMessages& queue, UINT message, WPARAM wparam, LPARAM lparam) {
  if (queue.ended) return ERROR_INVALID_THREAD_ID;
  if (queue.posted.size() >= ThreadMessages::kPostedLimit) return ERROR_NOT_ENOUGH_QUOTA;
  queue.posted.push_back(make_message(nullptr, message, wparam, lparam));
  wake_for_posted(queue);
  return ERROR_SUCCESS;
}

// Quit is a flag rather than a queue entry, so the posting limit cannot refuse it, and a second
// call before retrieval just replaces the exit code.
void Messaging::post_quit(ThreadMessages& queue, int exit_code) {
  queue.quit_pending = true;
  queue.quit_code = exit_code;
  wake_for_posted(queue);
}

void Messaging::queue_input(Window& w, UINT message, WPARAM wparam, LPARAM lparam) {
  if (!w.queue || w.queue->ended) return;
  auto& input = w.queue->input;
  // Only the newest entry may be replaced, which keeps the order against other input: move, move,
  // down, move to one window leaves move, down, move.
  if (message == WM_MOUSEMOVE && !input.empty() && input.back().message == WM_MOUSEMOVE &&
      input.back().hwnd == w.handle) {
    input.back() = make_message(w.handle, message, wparam, lparam);
  } else {
    input.push_back(make_message(w.handle, message, wparam, lparam));
  }
  wake_for_posted(*w.queue);
}

bool Messaging::accepts_window(const MessageFilter& filter, HWND window) const {
  if (!filter.window) return true;
  // Tested before any tree lookup because this value is a marker, not the handle of a window.
  if (filter.window == MessageFilter::thread_messages_only()) return window == nullptr;
  if (window == filter.window) return true;
  const Window* ancestor = wm_.tree().find(filter.window);
  const Window* w = wm_.tree().find(window);
  return ancestor && w && wm_.tree().is_ancestor(*ancestor, *w);
}

// Tries the sources in a fixed order, and a later one is reached only when the earlier ones hold
// nothing that the filter accepts. With `remove` false the message stays for the next retrieval.
bool Messaging::take(ThreadMessages& q, const MessageFilter& filter, bool remove, MSG& out) {
  auto take_from = [&](std::deque<MSG>& queue) {
    for (auto it = queue.begin(); it != queue.end(); ++it) {
      if (!filter.accepts_number(it->message) || !accepts_window(filter, it->hwnd)) continue;
      out = *it;
      // Erasing invalidates the iterator, so the search must end here.
      if (remove) queue.erase(it);
      return true;
    }
    return false;
  };
  if (take_from(q.posted)) return true;
  if (q.quit_pending && filter.accepts_number(WM_QUIT)) {
    out = make_message(nullptr, WM_QUIT, static_cast<WPARAM>(q.quit_code), 0);
    if (remove) q.quit_pending = false;
    return true;
  }
  if (take_from(q.input)) return true;
  // `remove` has no effect on WM_PAINT: it is found again until the update region is emptied, by
  // take_update or validate, or by clipping to what is visible.
  if (filter.accepts_number(WM_PAINT) && q.paint_pending) {
    HWND painted = wm_.painting().window_needing_paint(
        q, [&](HWND window) { return accepts_window(filter, window); });
    if (painted) {
      out = make_message(painted, WM_PAINT, 0, 0);
      return true;
    }
  }
  if (filter.accepts_number(WM_TIMER)) {
    const std::uint64_t now = wm_.now_ms();
    const Timer* timer =
        q.timers.due(now, [&](HWND window) { return accepts_window(filter, window); });
    if (timer) {
      out = make_message(timer->window, WM_TIMER, timer->id,
                         reinterpret_cast<LPARAM>(timer->procedure));
      // Only a removing retrieval counts as a firing; after a mere look the timer is still due.
      // The message is built first, while `timer` is known to be valid.
      if (remove) q.timers.fired(timer->window, timer->id, now);
      return true;
    }
  }
  return false;
}

bool Messaging::next(Lock& lock, kernel::Thread& self, const MessageFilter& filter, Removal removal,
                     Waiting waiting, MSG& out) {
  ThreadMessages& q = wm_.queue_of(self);
  for (;;) {
    // Repeated on every round, so that sent messages are handled before each look at the queue and
    // after each wake-up.
    handle_incoming(lock, self);
    if (take(q, filter, removal == Removal::Remove, out)) {
      q.message_time = out.time;
      q.message_pos = out.pt;
      return true;
    }
    if (waiting == Waiting::No) return false;
    // A timer due later bounds the wait, so that the clock jumps to it when all else sleeps.
    wm_.device().scheduler().block(lock, self, q.timers.next_due(), kernel::WaitKind::Input,
                                   "its message queue");
  }
}

bool Messaging::handle_incoming(Lock& lock, kernel::Thread& self) {
  ThreadMessages& q = wm_.queue_of(self);
  bool any = false;
  while (!q.incoming.empty()) {
    // Own reference: the sender may drop its one while the procedure runs, for example when its
    // thread is ended.
    std::shared_ptr<SentMessage> m = q.incoming.front();
    q.incoming.pop_front();
    any = true;
    Window* w = wm_.tree().find(m->window);
    // The window can have gone since the send was queued; failing the record releases the sender
    // instead of leaving it blocked.
    if (!w || w->thread != &self) {
      complete(*m, 0, true);
      continue;
    }
    // `handling` works as a stack, since a procedure may itself send or retrieve and so handle
    // further messages inside this one. If the call unwinds, the entry stays and thread_ended
    // fails it.
    q.handling.push_back(m);
    LRESULT result = call(lock, m->window, m->message, m->wparam, m->lparam);
    std::erase(q.handling, m);
    complete(*m, result, false);
  }
  return any;
}

void Messaging::complete(SentMessage& m, LRESULT result, bool failed) {
  // The first answer counts, so the procedure's return value does not overwrite an earlier reply.
  if (m.done) return;  // already answered by ReplyMessage
  m.done = true;
  m.failed = failed;
  m.result = result;
  if (m.sender) wake_for_sent(*m.sender);
}

// `error` is written only on failure, so the caller must set it beforehand. A 0 result alone does
// not tell failure from a procedure that returned 0.
LRESULT Messaging::dispatch(Lock& lock, kernel::Thread& self, const MSG& msg, DWORD& error) {
  if (msg.message == WM_TIMER && msg.lParam) {
    // Only a live timer's own procedure is called, never whatever a posted lParam holds.
    Window* w = msg.hwnd ? wm_.tree().find(msg.hwnd) : nullptr;
    // A timer without a window belongs to the calling thread's queue. One with a window is looked
    // up only if that window uses this same queue.
    ThreadMessages* q = msg.hwnd ? (w ? w->queue.get() : nullptr) : &wm_.queue_of(self);
    const Timer* timer =
        q && q == &wm_.queue_of(self) ? q->timers.find(msg.hwnd, msg.wParam) : nullptr;
    const auto procedure = reinterpret_cast<TIMERPROC>(msg.lParam);
    if (!timer || timer->procedure != procedure) {
      error = ERROR_INVALID_PARAMETER;
      return 0;
    }
    const auto now = static_cast<DWORD>(wm_.now_ms());
    Unlocked unlocked(lock);
    procedure(msg.hwnd, WM_TIMER, msg.wParam, now);
    return 0;
  }
  if (!msg.hwnd) return 0;  // a thread message has no window to go to
  Window* w = wm_.tree().find(msg.hwnd);
  if (!w) {
    error = ERROR_INVALID_WINDOW_HANDLE;
    return 0;
  }
  if (w->thread != &self) {
    error = ERROR_WINDOW_OF_OTHER_THREAD;
    return 0;
  }
  return call(lock, msg.hwnd, msg.message, msg.wParam, msg.lParam);
}

// Follows the sources of next without a filter. It is not a pure query: looking for a window to
// paint can clip update regions and clear `paint_pending`.
bool Messaging::has_message(ThreadMessages& q) {
  if (!q.incoming.empty() || !q.posted.empty() || q.quit_pending || !q.input.empty()) return true;
  if (q.paint_pending && wm_.painting().window_needing_paint(q, [](HWND) { return true; }))
    return true;
  return q.timers.due(wm_.now_ms(), [](HWND) { return true; }) != nullptr;
}

std::optional<std::uint64_t> Messaging::next_timer(ThreadMessages& q) const {
  return q.timers.next_due();
}

// Looks at the innermost message. Its sender is null for a notification, and also once the sender
// has stopped waiting.
bool Messaging::in_send(ThreadMessages& q) const {
  return !q.handling.empty() && q.handling.back()->sender != nullptr;
}

// Lets the sender go on while the procedure is still running; false if nobody waits or an answer
// was already given.
bool Messaging::reply(ThreadMessages& q, LRESULT result) {
  if (q.handling.empty()) return false;
  SentMessage& m = *q.handling.back();
  if (m.done || !m.sender) return false;
  complete(m, result, false);
  return true;
}

void Messaging::wake_for_posted(ThreadMessages& q) {
  if (q.ended) return;
  kernel::Thread& t = q.thread();
  // A thread waiting for a reply is left asleep, because its loop handles sent messages only and
  // would just block again.
  if (t.state == kernel::ThreadState::Blocked && t.wait_kind == kernel::WaitKind::Input)
    wm_.device().scheduler().wake(t);
}

void Messaging::wake_for_sent(kernel::Thread& t) {
  if (t.state == kernel::ThreadState::Blocked &&
      (t.wait_kind == kernel::WaitKind::Input || t.wait_kind == kernel::WaitKind::Reply))
    wm_.device().scheduler().wake(t);
}

// Must run while the handle and queue are still set. A message that is already being handled is
// not touched, and its procedure's result still reaches the sender.
void Messaging::window_gone(Window& w) {
  if (!w.queue) return;
  ThreadMessages& q = *w.queue;
  auto for_window = [&](const MSG& m) { return m.hwnd == w.handle; };
  std::erase_if(q.posted, for_window);
  std::erase_if(q.input, for_window);
  for (auto it = q.incoming.begin(); it != q.incoming.end();) {
    if ((*it)->window == w.handle) {
      complete(**it, 0, true);
      it = q.incoming.erase(it);
    } else {
      ++it;
    }
  }
  q.timers.kill_window(w.handle);
  if (q.focus == w.handle) q.focus = nullptr;
}

void Messaging::thread_ended(ThreadMessages& q) {
  // Set first, so that the other methods refuse this queue from here on.
  q.ended = true;
  for (auto& m : q.incoming) complete(*m, 0, true);
  for (auto& m : q.handling) complete(*m, 0, true);
  // Receivers may still hold these records; without a sender, completing them cannot wake the
  // ended thread.
  for (auto& m : q.awaiting) m->sender = nullptr;
  q.incoming.clear();
  q.handling.clear();
  q.awaiting.clear();
  q.posted.clear();
  q.input.clear();
  q.quit_pending = false;
  q.paint_pending = false;
}

}  // namespace ppc::user
