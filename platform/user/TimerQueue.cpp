/*
 * Keeps timers in a flat list keyed by window and id, each with an absolute due time. After
 * delivering what due() returns, the caller must call fired(), or the same timer stays due;
 * next_due() gives the earliest time worth waking for.
 */
#include "user/TimerQueue.h"

#include <algorithm>

namespace ppc::user {

Timer* TimerQueue::find_mutable(HWND window, UINT_PTR id) {
  auto it = std::find_if(timers_.begin(), timers_.end(),
                         [&](const Timer& t) { return t.window == window && t.id == id; });
  return it == timers_.end() ? nullptr : &*it;
}

const Timer* TimerQueue::find(HWND window, UINT_PTR id) const {
  return const_cast<TimerQueue*>(this)->find_mutable(window, id);
}

void TimerQueue::set(HWND window, UINT_PTR id, UINT period, TIMERPROC procedure,
                     std::uint64_t now) {
  // Raising short periods to the minimum keeps a zero period from being due again at once.
  period = std::max<UINT>(period, USER_TIMER_MINIMUM);
  if (Timer* t = find_mutable(window, id)) {
    t->period = period;
    t->due = now + period;
    t->procedure = procedure;
    return;
  }
  timers_.push_back({window, id, period, now + period, procedure});
}

bool TimerQueue::kill(HWND window, UINT_PTR id) {
  return std::erase_if(timers_, [&](const Timer& t) { return t.window == window && t.id == id; }) >
         0;
}

void TimerQueue::kill_window(HWND window) {
  std::erase_if(timers_, [&](const Timer& t) { return t.window == window; });
}

// On equal due times the timer earlier in the list wins. The pointer refers into the vector, so
// use it before timers are added or removed.
const Timer* TimerQueue::due(std::uint64_t now, const std::function<bool(HWND)>& accept) const {
  const Timer* best = nullptr;
  for (const Timer& t : timers_)
    if (t.due <= now && (!best || t.due < best->due) && accept(t.window)) best = &t;
  return best;
}

// Counts from the delivery, not the missed due time: period 100, due at 1000, delivered at 1250
// gives 1350. A timer killed meanwhile is ignored.
void TimerQueue::fired(HWND window, UINT_PTR id, std::uint64_t now) {
  if (Timer* t = find_mutable(window, id)) t->due = now + t->period;
}

std::optional<std::uint64_t> TimerQueue::next_due() const {
  std::optional<std::uint64_t> best;
  for (const Timer& t : timers_)
    if (!best || t.due < *best) best = t.due;
  return best;
}

UINT_PTR TimerQueue::new_thread_timer_id() {
  for (;;) {
    UINT_PTR id = next_thread_id_++;
    // Zero can come up after the counter wraps, and SetTimer reads it as no id.
    if (id == 0) continue;
    if (!find(nullptr, id)) return id;
  }
}

}  // namespace ppc::user
