// Message delivery: calling window procedures, posting to thread queues, sending across
// threads, and retrieving the next message in the platform's order (messages sent by other
// threads are handled first, inside the retrieval; then posted messages, WM_QUIT, stylus and key
// input, WM_PAINT and last WM_TIMER).
//
// A send to a window of another thread queues the message on that thread and blocks the sender
// until the receiver has handled it; while blocked, the sender handles messages sent to its own
// windows, so two threads sending to each other both complete. A send fails (instead of waiting
// forever) when the receiving thread has ended or the window goes before handling it.
//
// Every method runs under the kernel lock. Those taking a Lock release it while a window
// procedure runs and may return with the world changed; they never do so when `self` is null
// (the driver), which only queues.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "user/ThreadMessages.h"
#include "user/Window.h"

namespace ppc::kernel {
class Thread;
}

namespace ppc::user {

class WindowManager;

// Which messages a retrieval takes: those of one window and its descendants (or, with
// kThreadMessagesOnly, only messages posted to the thread itself), in a range of numbers (0, 0:
// all).
struct MessageFilter {
  HWND window = nullptr;
  UINT min = 0;
  UINT max = 0;

  static HWND thread_messages_only() {
    return reinterpret_cast<HWND>(static_cast<std::intptr_t>(-1));
  }
  bool accepts_number(UINT message) const {
    return (min == 0 && max == 0) || (message >= min && message <= max);
  }
};

enum class Removal { Keep, Remove };
enum class Waiting { No, Yes };

class Messaging {
 public:
  explicit Messaging(WindowManager& wm) : wm_(wm) {}

  // Runs the window's current procedure on the calling thread. 0 when the window is gone or
  // has no procedure.
  LRESULT call(Lock& lock, HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  // SendMessageW. Null when the window is gone or its thread has ended.
  std::optional<LRESULT> send(Lock& lock, kernel::Thread& self, HWND window, UINT message,
                              WPARAM wparam, LPARAM lparam);
  // SendNotifyMessageW: a direct call on the window's own thread, otherwise queued like a send
  // that nobody waits for. False when the window is gone or its thread has ended.
  bool notify(Lock& lock, kernel::Thread* self, HWND window, UINT message, WPARAM wparam,
              LPARAM lparam);

  // Posting; each returns ERROR_SUCCESS or the error.
  DWORD post(Window& w, UINT message, WPARAM wparam, LPARAM lparam);
  DWORD post_to_thread(ThreadMessages& queue, UINT message, WPARAM wparam, LPARAM lparam);
  void post_quit(ThreadMessages& queue, int exit_code);
  // Stylus and key input for the window's thread; successive moves to one window coalesce.
  void queue_input(Window& w, UINT message, WPARAM wparam, LPARAM lparam);

  // GetMessageW (waiting) / PeekMessageW (not waiting: false when nothing is there).
  bool next(Lock& lock, kernel::Thread& self, const MessageFilter& filter, Removal removal,
            Waiting waiting, MSG& out);
  // Handles every message other threads have sent to the calling thread's windows. Returns
  // whether there was any.
  bool handle_incoming(Lock& lock, kernel::Thread& self);
  LRESULT dispatch(Lock& lock, kernel::Thread& self, const MSG& msg, DWORD& error);
  // Whether a retrieval would find anything now (sent messages included).
  bool has_message(ThreadMessages& queue);
  // The earliest moment a timer of the thread falls due.
  std::optional<std::uint64_t> next_timer(ThreadMessages& queue) const;

  // InSendMessage / ReplyMessage for the message the thread is handling now.
  bool in_send(ThreadMessages& queue) const;
  bool reply(ThreadMessages& queue, LRESULT result);

  // Wake the thread if it waits for what just arrived.
  void wake_for_posted(ThreadMessages& queue);
  void wake_for_sent(kernel::Thread& thread);

  // The window is going: what is queued for it is dropped and sends to it fail.
  void window_gone(Window& w);
  // The thread has ended: sends waiting on it fail and nothing more is queued for it.
  void thread_ended(ThreadMessages& queue);

 private:
  bool take(ThreadMessages& queue, const MessageFilter& filter, bool remove, MSG& out);
  bool accepts_window(const MessageFilter& filter, HWND window) const;
  void complete(SentMessage& message, LRESULT result, bool failed);
  MSG make_message(HWND window, UINT message, WPARAM wparam, LPARAM lparam) const;

  WindowManager& wm_;
};

}  // namespace ppc::user
