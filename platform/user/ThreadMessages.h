// The window manager's state for one simulated thread: its queue of posted messages, its stylus
// and key input, the messages other threads sent to its windows and are waiting on, the sends
// it is waiting on itself, its timers, its quit request and its keyboard focus. Created on the
// thread's first window-manager call and kept in kernel::Thread::messages; every field is
// guarded by the kernel lock.
#pragma once

#include <cstddef>
#include <deque>
#include <memory>
#include <vector>

#include "ppc/user.h"
#include "user/TimerQueue.h"

namespace ppc::kernel {
class Thread;
}

namespace ppc::user {

// A message sent across threads. The receiver handles it inside its next message retrieval (or
// while it waits for a send of its own) and sets the result; the sender waits until `done`.
struct SentMessage {
  HWND window = nullptr;
  UINT message = 0;
  WPARAM wparam = 0;
  LPARAM lparam = 0;
  // The waiting thread; null for a notification nobody waits for, and cleared if the sender
  // ends first.
  kernel::Thread* sender = nullptr;
  bool done = false;
  bool failed = false;  // the receiver ended, or the window went, before handling it
  LRESULT result = 0;
};

class ThreadMessages {
 public:
  // A queue holds at most this many posted messages; further posts fail.
  static constexpr std::size_t kPostedLimit = 10'000;

  explicit ThreadMessages(kernel::Thread& thread);

  kernel::Thread& thread() const { return *thread_; }
  DWORD thread_id() const { return thread_id_; }

  std::deque<MSG> posted;
  std::deque<MSG> input;
  std::deque<std::shared_ptr<SentMessage>> incoming;
  std::vector<std::shared_ptr<SentMessage>> handling;  // being handled now, innermost last
  std::vector<std::shared_ptr<SentMessage>> awaiting;  // sent by this thread, innermost last
  TimerQueue timers;
  bool quit_pending = false;
  int quit_code = 0;
  // Some window of the thread may have a non-empty update region.
  bool paint_pending = false;
  HWND focus = nullptr;
  DWORD message_time = 0;
  POINT message_pos{};
  // The thread has ended: nothing is queued for it any more.
  bool ended = false;

 private:
  kernel::Thread* thread_;
  DWORD thread_id_;
};

}  // namespace ppc::user
