// A simulated thread. Each one is backed by a real host thread, but it runs only when the
// device's scheduler lets it: in the serial mode exactly one simulated thread holds the
// processor at a time. The scheduler owns the fields marked as its own, under the kernel lock.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "kernel/Object.h"
#include "ppc/kernel.h"

namespace ppc::user {
class ThreadMessages;
}

namespace ppc::kernel {

class Device;
class Process;
class Mutex;

enum class ThreadState { Runnable, Running, Blocked, Finished };

// What a blocked thread waits for. Only an input wait (a message queue) can be ended by the
// world outside the device, which is what tells an idle device from a deadlocked one.
enum class WaitKind { Sleep, Objects, Input, Reply };

enum class WakeReason { None, Signaled, Timeout, Terminated };

// Thrown inside a simulated thread to end it (ExitThread, process or device shutdown). It
// unwinds the thread's stack so that everything it holds is freed; nothing may catch it but the
// thread's entry trampoline.
struct ThreadTermination {
  DWORD exit_code;
};

class Thread : public Object {
 public:
  using Body = std::function<DWORD()>;

  Thread(Device& device, std::shared_ptr<Process> process, DWORD id, Body body);
  ~Thread() override;

  DWORD id() const { return id_; }
  Device& device() const { return device_; }
  Process& process() const { return *process_; }
  std::shared_ptr<Process> process_ptr() const { return process_; }

  std::string describe() const override;
  bool waitable() const override { return true; }
  bool signaled_for(const Thread&) const override { return state == ThreadState::Finished; }

  // Starts the host thread; it waits for the scheduler before running the body.
  void launch();
  std::thread take_host_thread() { return std::move(host_); }

  // Scheduler-owned state (kernel lock).
  ThreadState state = ThreadState::Runnable;
  std::optional<std::uint64_t> deadline;
  WaitKind wait_kind = WaitKind::Sleep;
  std::string wait_what;
  WakeReason wake_reason = WakeReason::None;
  bool terminate_requested = false;
  DWORD terminate_code = 0;
  bool suspended = false;
  unsigned quantum_used = 0;
  std::condition_variable cv;

  DWORD exit_code = STILL_ACTIVE;
  DWORD last_error = 0;
  std::vector<std::weak_ptr<Mutex>> owned_mutexes;

  // The window manager's per-thread state (message queue, sent messages, ...).
  std::shared_ptr<user::ThreadMessages> messages;

 private:
  void host_main();

  Device& device_;
  std::shared_ptr<Process> process_;
  DWORD id_;
  Body body_;
  std::thread host_;
};

}  // namespace ppc::kernel
