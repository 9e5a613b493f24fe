// Posting, sending, retrieving and dispatching messages.
#include <vector>

#include "kernel/Process.h"
#include "kernel/Text.h"
#include "kernel/Wait.h"
#include "user/UserCall.h"

using ppc::user::MessageFilter;
using ppc::user::UserCall;
using ppc::user::Window;

namespace {

// Gives handles rather than Window pointers, because a window may be destroyed while a broadcast
// is still working through the list.
std::vector<HWND> top_level_handles(UserCall& call) {
  std::vector<HWND> out;
  for (const Window* w : call.wm.tree().top_levels()) out.push_back(w->handle);
  return out;
}

}  // namespace

BOOL PostMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  UserCall call;
  if (!window) {
    // A null window means the calling thread's own queue, and the message is posted without a
    // window.
    const DWORD error = call.wm.messaging().post_to_thread(call.queue(), message, wParam, lParam);
    if (error) call.fail(error);
    return error ? FALSE : TRUE;
  }
  if (window == HWND_BROADCAST) {
    for (HWND top : top_level_handles(call))
      if (Window* w = call.wm.tree().find(top))
        call.wm.messaging().post(*w, message, wParam, lParam);
    // A broadcast succeeds even if some of the windows could not take the message.
    return TRUE;
  }
  Window* w = call.window(window);
  if (!w) return FALSE;
  const DWORD error = call.wm.messaging().post(*w, message, wParam, lParam);
  if (error) call.fail(error);
  return error ? FALSE : TRUE;
}

BOOL PostThreadMessageW(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam) {
  UserCall call;
  ppc::kernel::Thread* target = nullptr;
  for (ppc::kernel::Thread* t : call.device.scheduler().threads())
    if (t->id() == threadId) target = t;
  if (!target) {
    call.fail(ERROR_INVALID_THREAD_ID);
    return FALSE;
  }
  const DWORD error =
      call.wm.messaging().post_to_thread(call.wm.queue_of(*target), message, wParam, lParam);
  if (error) call.fail(error);
  return error ? FALSE : TRUE;
}

LRESULT SendMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  UserCall call;
  if (window == HWND_BROADCAST) {
    for (HWND top : top_level_handles(call))
      call.wm.messaging().send(call.lock, call.self, top, message, wParam, lParam);
    // The answers of the single windows are dropped, as one result cannot stand for all of them.
    return 0;
  }
  if (!call.window(window)) return 0;
  auto result = call.wm.messaging().send(call.lock, call.self, window, message, wParam, lParam);
  // An empty result means that the message was not answered, which keeps a failure apart from a
  // window procedure that returned 0.
  if (!result) {
    call.fail(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  return *result;
}

BOOL SendNotifyMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  UserCall call;
  if (window == HWND_BROADCAST) {
    for (HWND top : top_level_handles(call))
      call.wm.messaging().notify(call.lock, &call.self, top, message, wParam, lParam);
    return TRUE;
  }
  if (!call.window(window)) return FALSE;
  if (!call.wm.messaging().notify(call.lock, &call.self, window, message, wParam, lParam)) {
    call.fail(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  return TRUE;
}

BOOL GetMessageW(LPMSG msg, HWND window, UINT filterMin, UINT filterMax) {
  UserCall call;
  if (!msg) {
    call.fail(ERROR_INVALID_PARAMETER);
    // BOOL carries a third value here: -1 is an error and counts as true in a plain while loop, so
    // callers should test for a result above 0.
    return -1;
  }
  // The thread-messages-only value is a marker and not a window, so it must skip the lookup.
  if (window && window != MessageFilter::thread_messages_only() && !call.window(window)) return -1;
  call.wm.messaging().next(call.lock, call.self, {window, filterMin, filterMax},
                           ppc::user::Removal::Remove, ppc::user::Waiting::Yes, *msg);
  // The quit message is still stored in *msg, so the caller can read the exit code from it after
  // the loop ends.
  return msg->message == WM_QUIT ? FALSE : TRUE;
}

BOOL PeekMessageW(LPMSG msg, HWND window, UINT filterMin, UINT filterMax, UINT remove) {
  UserCall call;
  if (!msg) {
    call.fail(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (window && window != MessageFilter::thread_messages_only() && !call.window(window))
    return FALSE;
  // Only the PM_REMOVE bit is looked at; without it the message stays queued and the next call can
  // return it again.
  return call.wm.messaging().next(
             call.lock, call.self, {window, filterMin, filterMax},
             (remove & PM_REMOVE) ? ppc::user::Removal::Remove : ppc::user::Removal::Keep,
             ppc::user::Waiting::No, *msg)
             ? TRUE
             : FALSE;
}

BOOL WaitMessage() {
  UserCall call;
  ppc::user::ThreadMessages& q = call.queue();
  for (;;) {
    // Incoming work is handled before each check, because a thread blocked here would otherwise
    // leave it waiting. Waking does not prove that a message is there, so the loop checks again,
    // and it sleeps no longer than until the next timer.
    call.wm.messaging().handle_incoming(call.lock, call.self);
    if (call.wm.messaging().has_message(q)) return TRUE;
    call.device.scheduler().block(call.lock, call.self, call.wm.messaging().next_timer(q),
                                  ppc::kernel::WaitKind::Input, "its message queue");
  }
}

BOOL TranslateMessage(const MSG* msg) {
  if (!msg || msg->message != WM_KEYDOWN) return FALSE;
  // The characters of keys without a shift state: digits, lower-case letters, and the keys
  // that type control characters.
  const auto key = static_cast<UINT>(msg->wParam);
  // Zero stands for no character. The 'A' key (0x41) becomes 'a' (0x61), while digits and the
  // listed control keys have key codes equal to their characters, such as 13 for VK_RETURN.
  char16_t c = 0;
  if (key >= '0' && key <= '9')
    c = static_cast<char16_t>(key);
  else if (key >= 'A' && key <= 'Z')
    c = static_cast<char16_t>(key - 'A' + 'a');
  else if (key == VK_SPACE || key == VK_RETURN || key == VK_BACK || key == VK_ESCAPE ||
           key == VK_TAB)
    c = static_cast<char16_t>(key);
  if (!c) return FALSE;
  UserCall call;
  // Posted, so that the character comes before any later input.
  if (Window* w = call.wm.tree().find(msg->hwnd))
    call.wm.messaging().post(*w, WM_CHAR, c, msg->lParam);
  // TRUE says that the key has a character, even if the window is gone and nothing was posted.
  return TRUE;
}

LRESULT DispatchMessageW(const MSG* msg) {
  UserCall call;
  if (!msg) {
    call.fail(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // Errors come back separately, since every LRESULT is a valid answer from a window procedure.
  DWORD error = 0;
  const LRESULT result = call.wm.messaging().dispatch(call.lock, call.self, *msg, error);
  if (error) call.fail(error);
  return result;
}

void PostQuitMessage(int exitCode) {
  UserCall call;
  call.wm.messaging().post_quit(call.queue(), exitCode);
}

DWORD MsgWaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll,
                                DWORD milliseconds, DWORD) {
  UserCall call;
  if (count > MAXIMUM_WAIT_OBJECTS || (count && !handles)) {
    call.fail(ERROR_INVALID_PARAMETER);
    return WAIT_FAILED;
  }
  // Shared pointers keep the objects alive for the whole wait, even if another thread closes a
  // handle meanwhile.
  std::vector<std::shared_ptr<ppc::kernel::Object>> objects;
  for (DWORD i = 0; i < count; ++i) {
    auto object = call.process().handle(handles[i]);
    if (!object) {
      call.fail(ERROR_INVALID_HANDLE);
      return WAIT_FAILED;
    }
    objects.push_back(std::move(object));
  }
  ppc::user::ThreadMessages& q = call.queue();
  ppc::user::Messaging& messaging = call.wm.messaging();
  const std::function<bool()> input_ready = [&] { return messaging.has_message(q); };
  // Taken once, so that rounds cut short by timers count against the caller's time and do not
  // restart it.
  const std::uint64_t start = call.wm.now_ms();
  for (;;) {
    // A timer falling due ends the wait too, so the wait is cut at the next one.
    const std::uint64_t now = call.wm.now_ms();
    // The sum is made in 64 bits, so a long timeout cannot wrap, and UINT64_MAX marks a wait
    // without end.
    std::uint64_t limit = milliseconds == INFINITE ? UINT64_MAX : start + milliseconds;
    bool cut = false;
    if (auto due = messaging.next_timer(q); due && *due < limit) {
      // With start and now at 1000, a 500 ms timeout and a timer due at 1200, the limit drops from
      // 1500 to 1200 and this round waits 200 ms. An overdue timer is raised to now, which gives a
      // wait of 0 rather than a wrapped difference.
      limit = std::max(*due, now);
      cut = true;
    }
    // The cap of INFINITE - 1 keeps a long but finite wait from being taken for an endless one.
    const DWORD timeout =
        limit == UINT64_MAX
            ? INFINITE
            : static_cast<DWORD>(std::min<std::uint64_t>(limit - now, INFINITE - 1));
    const DWORD result = ppc::kernel::wait_for_objects(call.lock, call.self, objects,
                                                       waitAll != FALSE, timeout, &input_ready);
    if (result == WAIT_FAILED && objects.empty()) call.fail(ERROR_INVALID_PARAMETER);
    // A timeout in a cut round is only the timer falling due, not the end of the caller's wait, so
    // the loop goes round and works out a new limit.
    if (result != WAIT_TIMEOUT || !cut) return result;
  }
}

DWORD MsgWaitForMultipleObjectsEx(DWORD count, const HANDLE* handles, DWORD milliseconds,
                                  DWORD wakeMask, DWORD) {
  return MsgWaitForMultipleObjects(count, handles, FALSE, milliseconds, wakeMask);
}

DWORD GetMessagePos() {
  UserCall call;
  const POINT& p = call.queue().message_pos;
  // x goes in the low word and y in the high word: (10, 20) gives 0x0014000A. Callers must read
  // each half as signed to get negative coordinates back.
  return static_cast<DWORD>(MAKELONG(p.x, p.y));
}

LONG GetMessageTime() {
  UserCall call;
  return static_cast<LONG>(call.queue().message_time);
}

BOOL InSendMessage() {
  UserCall call;
  return call.wm.messaging().in_send(call.queue()) ? TRUE : FALSE;
}

BOOL ReplyMessage(LRESULT result) {
  UserCall call;
  return call.wm.messaging().reply(call.queue(), result) ? TRUE : FALSE;
}

UINT RegisterWindowMessageW(LPCWSTR name) {
  UserCall call;
  // Zero is kept for failure and is not a usable message number.
  const UINT number = call.wm.register_message(ppc::kernel::from_wide(name));
  if (!number) call.fail(ERROR_INVALID_PARAMETER);
  return number;
}
