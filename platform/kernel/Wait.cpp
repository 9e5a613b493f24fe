/*
 * Blocks a simulated thread until objects are signalled, input arrives, a deadline passes or it is
 * terminated. Both functions fix one deadline on the scheduler's clock, then loop around
 * Scheduler::block and test their conditions again after each wake-up, since a wake-up alone
 * proves nothing.
 */
#include "kernel/Wait.h"

#include <algorithm>

#include "kernel/Device.h"
#include "kernel/Thread.h"

namespace ppc::kernel {

DWORD wait_for_objects(std::unique_lock<std::mutex>& lock, Thread& self,
                       const std::vector<std::shared_ptr<Object>>& objects, bool wait_all,
                       DWORD timeout_ms, const std::function<bool()>* input_ready) {
  for (const auto& object : objects)
    if (!object || !object->waitable()) return WAIT_FAILED;
  Scheduler& scheduler = self.device().scheduler();
  const std::optional<std::uint64_t> deadline =
      timeout_ms == INFINITE
          ? std::nullopt
          : std::optional<std::uint64_t>(scheduler.clock().now_ms() + timeout_ms);
  const DWORD count = static_cast<DWORD>(objects.size());
  for (;;) {
    if (wait_all && !objects.empty()) {
      bool all = std::all_of(objects.begin(), objects.end(),
                             [&](const auto& o) { return o->signaled_for(self); });
      if (all) {
        // Consuming starts once every object is ready, so a wait for all that still lacks one
        // takes none of the others.
        for (const auto& o : objects) o->consume(self);
        return WAIT_OBJECT_0;
      }
    } else {
      for (DWORD i = 0; i < count; ++i) {
        if (objects[i]->signaled_for(self)) {
          objects[i]->consume(self);
          return WAIT_OBJECT_0 + i;
        }
      }
    }
    if (input_ready && (*input_ready)()) return WAIT_OBJECT_0 + count;
    // Tested after the objects and the input, so a timeout of 0 polls once and an object ready at
    // the deadline still wins.
    if (deadline && scheduler.clock().now_ms() >= *deadline) return WAIT_TIMEOUT;

    std::string what;
    for (const auto& o : objects) {
      o->waiters().push_back(&self);
      what += (what.empty() ? "" : ", ") + o->describe();
    }
    if (input_ready) what += what.empty() ? "its message queue" : " or its message queue";
    // Takes the thread off the waiter lists at the end of each pass, also on the Terminated
    // return, so that no list keeps a pointer to a thread that stopped waiting. An object listed
    // twice holds two entries, and both go.
    struct Unregister {
      const std::vector<std::shared_ptr<Object>>& objects;
      Thread& self;
      ~Unregister() {
        for (const auto& o : objects) {
          auto& w = o->waiters();
          w.erase(std::remove(w.begin(), w.end(), &self), w.end());
        }
      }
    } unregister{objects, self};
    WakeReason reason =
        scheduler.block(lock, self, deadline, input_ready ? WaitKind::Input : WaitKind::Objects,
                        what.empty() ? "nothing" : what);
    if (reason == WakeReason::Terminated) return WAIT_FAILED;
  }
}

void sleep_for(std::unique_lock<std::mutex>& lock, Thread& self, DWORD ms) {
  Scheduler& scheduler = self.device().scheduler();
  if (ms == 0) {
    scheduler.yield(lock, self);
    return;
  }
  const std::optional<std::uint64_t> deadline =
      ms == INFINITE ? std::nullopt : std::optional<std::uint64_t>(scheduler.clock().now_ms() + ms);
  for (;;) {
    WakeReason reason =
        scheduler.block(lock, self, deadline, WaitKind::Sleep, "Sleep(" + std::to_string(ms) + ")");
    if (reason == WakeReason::Terminated) return;
    // An early wake-up blocks again until the same deadline; with INFINITE there is none, and
    // termination alone ends the loop.
    if (deadline && scheduler.clock().now_ms() >= *deadline) return;
  }
}

}  // namespace ppc::kernel
