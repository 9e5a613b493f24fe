// The timers of one thread's windows (and the thread's own timers, whose window is null), on the
// device's virtual clock. Nothing is queued when a timer falls due: the message loop asks for a
// due timer only once it has nothing else to do, so a late timer fires once and then runs on
// from the time it fired, and a killed timer can never leave a WM_TIMER behind.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "ppc/user.h"

namespace ppc::user {

struct Timer {
  HWND window = nullptr;
  UINT_PTR id = 0;
  UINT period = 0;
  std::uint64_t due = 0;
  TIMERPROC procedure = nullptr;
};

class TimerQueue {
 public:
  // Starts the timer, or restarts it with the new period and procedure when it exists.
  void set(HWND window, UINT_PTR id, UINT period, TIMERPROC procedure, std::uint64_t now);
  bool kill(HWND window, UINT_PTR id);
  void kill_window(HWND window);
  // The timer due soonest among those due at `now` whose window `accept` takes, or null.
  const Timer* due(std::uint64_t now, const std::function<bool(HWND)>& accept) const;
  // A timer has been delivered at `now`: its next period starts.
  void fired(HWND window, UINT_PTR id, std::uint64_t now);
  std::optional<std::uint64_t> next_due() const;
  const Timer* find(HWND window, UINT_PTR id) const;
  // An id for a timer without a window, unused by this thread's other such timers.
  UINT_PTR new_thread_timer_id();
  bool empty() const { return timers_.empty(); }

 private:
  Timer* find_mutable(HWND window, UINT_PTR id);

  std::vector<Timer> timers_;  // in the order they were set
  UINT_PTR next_thread_id_ = 1;
};

}  // namespace ppc::user
