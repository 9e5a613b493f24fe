/*
 * Runs simulated threads on host threads by letting each sleep on its own condition variable until
 * its state becomes Running. A thread gives up the processor in block, yield or thread_finished;
 * wake puts a blocked one back in the runnable queue, and dispatch_locked starts threads from that
 * queue. The driver loop in drive waits until nothing runs or can run, then moves the virtual
 * clock to the next deadline and wakes what is due. All of this state is guarded by the one kernel
 * lock.
 */
#include "kernel/Scheduler.h"

#include <algorithm>
#include <exception>
#include <sstream>

namespace ppc::kernel {

const char* to_string(RunResult::Status status) {
  switch (status) {
    case RunResult::Status::Ok: return "ok";
    case RunResult::Status::ConditionNotMet: return "condition not met";
    case RunResult::Status::Deadlock: return "deadlock";
    case RunResult::Status::Livelock: return "livelock";
    case RunResult::Status::Watchdog: return "watchdog";
    case RunResult::Status::ShutDown: return "shut down";
  }
  return "?";
}

Scheduler::Scheduler(Clock& clock, SchedulerMode mode, std::uint64_t seed)
    : clock_(clock), mode_(mode), rng_(seed) {}

void Scheduler::add_thread(Thread& thread, bool suspended) {
  threads_.push_back(&thread);
  if (suspended) {
    thread.state = ThreadState::Blocked;
    thread.suspended = true;
    // Waiting for Objects, not Input, lets deadlocked() count a thread that nobody resumes.
    thread.wait_kind = WaitKind::Objects;
    thread.wait_what = "being resumed";
    return;
  }
  thread.state = ThreadState::Runnable;
  runnable_.push_back(&thread);
  // Between driver calls a new thread only queues; the next drive starts it.
  if (driving_) dispatch_locked();
}

void Scheduler::wait_first_run(std::unique_lock<std::mutex>& lock, Thread& self) {
  self.cv.wait(lock, [&] { return self.state == ThreadState::Running; });
}

void Scheduler::remove_runnable(Thread& thread) {
  auto it = std::find(runnable_.begin(), runnable_.end(), &thread);
  if (it != runnable_.end()) runnable_.erase(it);
}

void Scheduler::dispatch_locked() {
  // During a livelock nobody is started, which lets the driver stop and report.
  if (livelock_) return;
  if (mode_ == SchedulerMode::Serial) {
    if (current_ || runnable_.empty()) return;
    // The generator is drawn from only when there is a real choice, so the sequence of draws
    // depends on the contested picks alone.
    std::size_t index = runnable_.size() == 1 ? 0 : rng_() % runnable_.size();
    Thread* next = runnable_[index];
    runnable_.erase(runnable_.begin() + static_cast<std::ptrdiff_t>(index));
    next->state = ThreadState::Running;
    next->quantum_used = 0;
    current_ = next;
    next->cv.notify_one();
  } else {
    for (Thread* next : runnable_) {
      next->state = ThreadState::Running;
      ++running_;
      next->cv.notify_one();
    }
    runnable_.clear();
  }
}

// The next thread is dispatched before the driver is told, so in serial mode the driver is
// notified only if the processor stayed free.
void Scheduler::release_processor(Thread& self) {
  if (mode_ == SchedulerMode::Serial) {
    if (current_ == &self) current_ = nullptr;
    if (driving_) dispatch_locked();
    if (!current_) driver_cv_.notify_all();
  } else {
    if (running_ > 0) --running_;
    if (driving_) dispatch_locked();
    if (running_ == 0) driver_cv_.notify_all();
  }
}

WakeReason Scheduler::block(std::unique_lock<std::mutex>& lock, Thread& self,
                            std::optional<std::uint64_t> deadline, WaitKind kind,
                            std::string what) {
  if (self.terminate_requested) {
    // An exception that escapes a destructor during unwinding would end the host program, so a
    // thread that is already unwinding gets Terminated as a return value instead.
    if (std::uncaught_exceptions() == 0) throw ThreadTermination{self.terminate_code};
    return WakeReason::Terminated;
  }
  // The wait is described in full before the processor is given up, because the deadline search,
  // the deadlock check and the reports read these fields while the thread sleeps.
  self.state = ThreadState::Blocked;
  self.deadline = deadline;
  self.wait_kind = kind;
  self.wait_what = std::move(what);
  self.wake_reason = WakeReason::None;
  points_since_block_ = 0;
  release_processor(self);
  self.cv.wait(lock, [&] { return self.state == ThreadState::Running; });
  self.deadline.reset();
  WakeReason reason = self.wake_reason;
  if (self.terminate_requested) {
    if (std::uncaught_exceptions() == 0) throw ThreadTermination{self.terminate_code};
    return WakeReason::Terminated;
  }
  return reason;
}

void Scheduler::wake(Thread& thread, WakeReason reason) {
  // A thread that is already runnable is left alone, so the first of two wakes sets the reason and
  // the thread is never queued twice. A suspended thread ignores wakes until its flag is cleared.
  if (thread.state != ThreadState::Blocked || thread.suspended) return;
  if (pacing_) {
    // Woken from outside while the device waits for the wall clock: what it does now happens at
    // the virtual time the wall clock has reached, never past the wait's end.
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - paced_wall_start_);
    // With a pacing start at virtual 1000, a target of 1250 and 40 ms gone on the wall clock, the
    // clock moves to 1040.
    const std::uint64_t now = paced_virtual_start_ + static_cast<std::uint64_t>(elapsed.count());
    clock_.advance_to(std::min(now, paced_target_));
  }
  thread.state = ThreadState::Runnable;
  thread.wake_reason = reason;
  ++wakes_;
  runnable_.push_back(&thread);
  if (driving_) dispatch_locked();
  driver_cv_.notify_all();
}

void Scheduler::yield(std::unique_lock<std::mutex>& lock, Thread& self) {
  self.state = ThreadState::Runnable;
  runnable_.push_back(&self);
  release_processor(self);
  self.cv.wait(lock, [&] { return self.state == ThreadState::Running; });
  self.quantum_used = 0;
}

// Termination is tested on entry and again at the end, since the request may arrive while the
// thread is parked in yield.
void Scheduler::checkpoint(std::unique_lock<std::mutex>& lock, Thread& self) {
  if (self.terminate_requested && std::uncaught_exceptions() == 0)
    throw ThreadTermination{self.terminate_code};
  // The count is shared by all threads and reset by any block, so it measures how long the device
  // as a whole has gone without waiting.
  if (++points_since_block_ > livelock_limit_ && !livelock_) {
    livelock_ = true;
    driver_cv_.notify_all();
  }
  if (livelock_) {
    // Park until the driver has reported the livelock; a later run (or shutdown) resumes us.
    yield(lock, self);
  } else if (mode_ == SchedulerMode::Serial && ++self.quantum_used >= quantum_ &&
             !runnable_.empty()) {
    // With a quantum of 64, the 64th point since the thread was dispatched gives way if another
    // thread is runnable. If none is, the thread runs on and yields at the first later point where
    // one is.
    yield(lock, self);
  }
  if (self.terminate_requested && std::uncaught_exceptions() == 0)
    throw ThreadTermination{self.terminate_code};
}

// The scheduler holds plain pointers, so this must run before the Thread is destroyed.
void Scheduler::thread_finished(Thread& self) {
  self.state = ThreadState::Finished;
  threads_.erase(std::remove(threads_.begin(), threads_.end(), &self), threads_.end());
  remove_runnable(self);
  release_processor(self);
  driver_cv_.notify_all();
}

// The thread is marked, and it unwinds by itself at its next block or checkpoint. A repeated
// request is ignored, so the first exit code stands.
void Scheduler::request_termination(Thread& thread, DWORD exit_code) {
  if (thread.state == ThreadState::Finished || thread.terminate_requested) return;
  thread.terminate_requested = true;
  thread.terminate_code = exit_code;
  if (thread.state == ThreadState::Blocked) {
    // Cleared first, because wake skips suspended threads and this one would never get to unwind.
    thread.suspended = false;
    wake(thread, WakeReason::Terminated);
  }
}

bool Scheduler::quiescent() const {
  if (!runnable_.empty()) return false;
  return mode_ == SchedulerMode::Serial ? current_ == nullptr : running_ == 0;
}

std::optional<std::uint64_t> Scheduler::earliest_deadline() const {
  std::optional<std::uint64_t> best;
  for (const Thread* t : threads_)
    if (t->state == ThreadState::Blocked && t->deadline && !t->suspended &&
        (!best || *t->deadline < *best))
      best = t->deadline;
  return best;
}

// True when nothing inside the device can make progress. A suspended thread's deadline does not
// count, since it would not be woken by it. A wait for input rules a deadlock out because an event
// can still arrive from outside. An empty device is idle, not deadlocked.
bool Scheduler::deadlocked() const {
  if (threads_.empty()) return false;
  for (const Thread* t : threads_) {
    if (t->state != ThreadState::Blocked) return false;
    if (t->deadline && !t->suspended) return false;
    if (t->wait_kind == WaitKind::Input) return false;
  }
  return true;
}

std::string Scheduler::describe_threads() const {
  std::ostringstream out;
  out << "threads at " << clock_.now_ms() << " ms:";
  if (threads_.empty()) out << " none";
  for (const Thread* t : threads_) {
    out << "\n  " << t->describe() << ": ";
    switch (t->state) {
      case ThreadState::Runnable: out << "runnable"; break;
      case ThreadState::Running: out << "running"; break;
      case ThreadState::Finished: out << "finished"; break;
      case ThreadState::Blocked:
        out << (t->suspended ? "suspended" : "blocked on ") << t->wait_what;
        if (t->deadline)
          out << " until " << *t->deadline << " ms";
        else
          out << " with no timeout";
        break;
    }
  }
  return out.str();
}

// Needs the kernel lock, as the report reads every thread's state.
RunResult Scheduler::failure(RunResult::Status status, const std::string& what) const {
  RunResult result;
  result.status = status;
  result.report = what + "\n" + describe_threads();
  return result;
}

RunResult Scheduler::run_for(std::uint64_t ms) {
  return drive(Goal::Duration, clock_.now_ms() + ms, nullptr);
}

RunResult Scheduler::run_until_idle() { return drive(Goal::Idle, clock_.now_ms(), nullptr); }

RunResult Scheduler::run_until(const std::function<bool()>& condition, std::uint64_t bound_ms) {
  return drive(Goal::Condition, clock_.now_ms() + bound_ms, &condition);
}

RunResult Scheduler::run_until_all_finished() {
  return drive(Goal::AllFinished, clock_.now_ms(), nullptr);
}

// Each round lets the threads run until quiescent, handles clean-up and the goal, then moves time
// forward. `end` is an absolute virtual time. Whenever the lock was released in between,
// quiescence is tested again and the round restarts if something became runnable.
RunResult Scheduler::drive(Goal goal, std::uint64_t end, const std::function<bool()>* condition) {
  using SteadyClock = std::chrono::steady_clock;
  std::unique_lock lock(mutex_);
  // Declared after the lock and so destroyed before it: on each return the flag is cleared while
  // the lock is still held.
  struct DrivingFlag {
    bool& flag;
    ~DrivingFlag() { flag = false; }
  } driving_flag{driving_};
  driving_ = true;
  // Lets the threads parked by an earlier livelock be dispatched again.
  livelock_ = false;
  points_since_block_ = 0;
  const auto wall_start = SteadyClock::now();
  const std::uint64_t virtual_start = clock_.now_ms();
  auto wall_for = [&](std::uint64_t virtual_ms) {
    return wall_start + std::chrono::milliseconds(virtual_ms - virtual_start);
  };

  for (;;) {
    dispatch_locked();
    // Fixed once per round, so notifications that do not bring quiescence cannot extend it.
    const auto watchdog_deadline = SteadyClock::now() + watchdog_;
    while (!quiescent() && !livelock_) {
      if (driver_cv_.wait_until(lock, watchdog_deadline) == std::cv_status::timeout &&
          !quiescent() && !livelock_)
        return failure(RunResult::Status::Watchdog,
                       "a thread ran for " + std::to_string(watchdog_.count()) +
                           " ms of wall-clock time without reaching a scheduling point");
    }
    if (livelock_) {
      return failure(RunResult::Status::Livelock,
                     "threads ran " + std::to_string(livelock_limit_) +
                         " scheduling points without any of them blocking");
    }
    if (reaper_) {
      lock.unlock();
      reaper_();
      lock.lock();
      if (!quiescent()) continue;
    }
    // This goal never moves the clock, so a thread still blocked now has nothing left to wake it.
    if (goal == Goal::AllFinished) {
      if (threads_.empty()) return {};
      return failure(RunResult::Status::Deadlock, "threads did not end when asked to");
    }
    // Tested at each quiescent point before time moves, so a condition that already holds costs no
    // virtual time. It runs without the lock and may therefore call functions that take it.
    if (condition) {
      lock.unlock();
      bool met = (*condition)();
      lock.lock();
      if (met) return {};
      if (!quiescent()) continue;
    }
    if (goal == Goal::Idle) return {};

    auto next = earliest_deadline();
    // At time 100 with end 150, a deadline at 120 gives target 120 and another round, while one at
    // 200 gives 150 and ends the run. A deadline already past is raised to the current time, so
    // the clock does not go back.
    const std::uint64_t target = next && *next <= end ? std::max(*next, clock_.now_ms()) : end;
    if (!(next && *next <= end) && deadlocked())
      return failure(RunResult::Status::Deadlock,
                     "every thread is blocked with no timeout and none waits for input");
    if (realtime_) {
      pacing_ = true;
      paced_wall_start_ = wall_start;
      paced_virtual_start_ = virtual_start;
      paced_target_ = target;
      // An event from outside may wake a thread that has run and blocked again before this wait
      // looks: the wake count tells it that the device must be looked at again.
      const std::uint64_t seen = wakes_;
      // The wait ends early when a thread is queued or has been woken. The target is then worked
      // out afresh, since the woken thread may have set an earlier deadline.
      driver_cv_.wait_until(lock, wall_for(target), [&] { return !quiescent() || wakes_ != seen; });
      pacing_ = false;
      if (!quiescent() || wakes_ != seen) continue;
    }
    clock_.advance_to(target);
    if (next && *next <= end) {
      const std::uint64_t now = clock_.now_ms();
      // Wake in creation order so that the seeded choice alone decides who runs first.
      std::vector<Thread*> due;
      for (Thread* t : threads_)
        if (t->state == ThreadState::Blocked && t->deadline && *t->deadline <= now && !t->suspended)
          due.push_back(t);
      for (Thread* t : due) wake(*t, WakeReason::Timeout);
      continue;
    }
    if (condition) {
      RunResult result;
      result.status = RunResult::Status::ConditionNotMet;
      result.report = "the condition did not hold by " + std::to_string(end) + " ms";
      return result;
    }
    return {};
  }
}

}  // namespace ppc::kernel
