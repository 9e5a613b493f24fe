// SetTimer and KillTimer on the virtual clock.
#include <algorithm>

#include "user/UserCall.h"

using ppc::user::UserCall;
using ppc::user::Window;

UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT elapse, TIMERPROC procedure) {
  UserCall call;
  ppc::user::ThreadMessages* queue = nullptr;
  if (window) {
    Window* w = call.window(window);
    if (!w) return 0;
    if (!w->queue) {
      call.fail(ERROR_ACCESS_DENIED);  // the desktop
      return 0;
    }
    queue = w->queue.get();
  } else {
    queue = &call.queue();
    // A thread timer keeps its id when it is set again; otherwise it gets a new one.
    if (!id || !queue->timers.find(nullptr, id)) id = queue->timers.new_thread_timer_id();
  }
  queue->timers.set(window, id, elapse, procedure, call.wm.now_ms());
  // A thread waiting for its queue waits until its next timer; it must look again.
  call.wm.messaging().wake_for_posted(*queue);
  return id ? id : 1;
}

BOOL KillTimer(HWND window, UINT_PTR id) {
  UserCall call;
  ppc::user::ThreadMessages* queue = nullptr;
  if (window) {
    Window* w = call.window(window);
    if (!w || !w->queue) return FALSE;
    queue = w->queue.get();
  } else {
    queue = &call.queue();
  }
  // A WM_TIMER posted by hand for this timer goes as well.
  std::erase_if(queue->posted, [&](const MSG& m) {
    return m.message == WM_TIMER && m.hwnd == window && m.wParam == id;
  });
  if (!queue->timers.kill(window, id)) {
    call.fail(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return TRUE;
}
