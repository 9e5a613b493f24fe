// The scheduler: the one place through which every clock read and every blocking call of a
// device goes. It owns the kernel lock, decides which simulated thread runs, and moves the
// virtual clock when every thread is blocked.
//
// Serial mode (the handset's single processor): one thread runs at a time; the running thread
// keeps the processor until it blocks or its quantum of platform calls runs out, and a seeded
// choice picks the next among the runnable, so a run is reproducible from its seed.
// Parallel mode: every runnable thread runs at once on the host, so that thread checkers see
// the real races; time still moves only when all are blocked.
//
// The driver (a test, the handset program) is not a simulated thread: it calls run_for,
// run_until_idle or run_until, which return once the device is quiescent at the requested time,
// or with an error describing every thread when it deadlocks, livelocks or hangs.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "kernel/Clock.h"
#include "kernel/Thread.h"

namespace ppc::kernel {

enum class SchedulerMode { Serial, Parallel };

struct RunResult {
  enum class Status { Ok, ConditionNotMet, Deadlock, Livelock, Watchdog, ShutDown };
  Status status = Status::Ok;
  std::string report;  // for errors: what went wrong and every thread with what it waits on

  bool ok() const { return status == Status::Ok; }
  explicit operator bool() const { return ok(); }
};

const char* to_string(RunResult::Status status);

class Scheduler {
 public:
  Scheduler(Clock& clock, SchedulerMode mode, std::uint64_t seed);

  std::mutex& lock() { return mutex_; }
  SchedulerMode mode() const { return mode_; }
  Clock& clock() { return clock_; }

  // Limits. The livelock limit counts scheduling points with no thread blocking in between; the
  // watchdog bounds the wall-clock time of one driver call's waits.
  void set_livelock_limit(std::uint64_t points) { livelock_limit_ = points; }
  void set_watchdog(std::chrono::milliseconds wall) { watchdog_ = wall; }
  void set_quantum(unsigned points) { quantum_ = points; }
  // Real-time mode paces the virtual clock to the wall clock.
  void set_realtime(bool on) { realtime_ = on; }
  bool realtime() const { return realtime_; }

  // --- Called with the kernel lock held ---------------------------------------------------
  // A new thread; a suspended one waits for wake() after its `suspended` flag is cleared.
  void add_thread(Thread& thread, bool suspended = false);
  // On the new thread's host thread: waits until the scheduler first runs it.
  void wait_first_run(std::unique_lock<std::mutex>& lock, Thread& self);
  // Blocks the calling thread until wake() or the deadline (virtual ms since boot). Throws
  // ThreadTermination when the thread is being ended (unless it is already unwinding).
  WakeReason block(std::unique_lock<std::mutex>& lock, Thread& self,
                   std::optional<std::uint64_t> deadline, WaitKind kind, std::string what);
  void wake(Thread& thread, WakeReason reason = WakeReason::Signaled);
  // A scheduling point: may hand the processor to another thread.
  void checkpoint(std::unique_lock<std::mutex>& lock, Thread& self);
  void yield(std::unique_lock<std::mutex>& lock, Thread& self);
  void thread_finished(Thread& self);
  // Ends a thread at its next scheduling point.
  void request_termination(Thread& thread, DWORD exit_code);
  // Something outside the device changed (an injected event): a waiting driver looks again.
  void notify_external() { driver_cv_.notify_all(); }
  std::string describe_threads() const;
  const std::vector<Thread*>& threads() const { return threads_; }

  // --- Driver calls (kernel lock not held) -------------------------------------------------
  RunResult run_for(std::uint64_t ms);
  RunResult run_until_idle();
  RunResult run_until(const std::function<bool()>& condition, std::uint64_t bound_ms);
  // Runs until every thread has finished, without moving the clock (used by shutdown once
  // every thread has been asked to end).
  RunResult run_until_all_finished();
  // Called by the driver between quiescent points, outside the lock (deferred clean-up).
  void set_reaper(std::function<void()> reaper) { reaper_ = std::move(reaper); }

 private:
  enum class Goal { Duration, Idle, Condition, AllFinished };
  RunResult drive(Goal goal, std::uint64_t end, const std::function<bool()>* condition);
  bool quiescent() const;
  void dispatch_locked();  // gives the processor to runnable threads (lock held)
  void release_processor(Thread& self);
  std::optional<std::uint64_t> earliest_deadline() const;
  bool deadlocked() const;
  RunResult failure(RunResult::Status status, const std::string& what) const;
  void remove_runnable(Thread& thread);

  Clock& clock_;
  SchedulerMode mode_;
  std::mt19937_64 rng_;
  // The kernel lock: the outermost of the platform's locks (kernel/LockOrder.h).
  mutable std::mutex mutex_;
  std::condition_variable driver_cv_;

  std::vector<Thread*> threads_;   // live threads, in creation order
  std::vector<Thread*> runnable_;  // in the order they became runnable
  Thread* current_ = nullptr;      // serial mode: the thread holding the processor
  unsigned running_ = 0;           // parallel mode: threads running now
  bool driving_ = false;

  std::uint64_t points_since_block_ = 0;
  std::uint64_t livelock_limit_ = 5'000'000;
  bool livelock_ = false;
  unsigned quantum_ = 64;
  std::chrono::milliseconds watchdog_{60'000};
  bool realtime_ = false;
  // While the driver waits for the wall clock in real-time mode: the wall time that matches
  // virtual time `paced_virtual_start_`, and the virtual time the wait ends at. An event from
  // outside during the wait first brings the clock up to the wall clock.
  bool pacing_ = false;
  // Counts wakes, so that a wait can tell that something ran even when it is over by the time
  // the waiter looks.
  std::uint64_t wakes_ = 0;
  std::chrono::steady_clock::time_point paced_wall_start_;
  std::uint64_t paced_virtual_start_ = 0;
  std::uint64_t paced_target_ = 0;
  std::function<void()> reaper_;
};

}  // namespace ppc::kernel
