#include "kernel/Thread.h"

#include "kernel/Current.h"
#include "kernel/Device.h"
#include "kernel/Process.h"
#include "kernel/Trace.h"

namespace ppc::kernel {

void set_current_thread(Thread* thread);  // Current.cpp

Thread::Thread(Device& device, std::shared_ptr<Process> process, DWORD id, Body body)
    : device_(device), process_(std::move(process)), id_(id), body_(std::move(body)) {}

Thread::~Thread() {
  // A host thread that never reached a scheduling point again (reported by the watchdog) cannot
  // be joined; leave it rather than block the device's destruction forever.
  if (host_.joinable()) host_.detach();
}

std::string Thread::describe() const {
  return "thread " + std::to_string(id_) + " of " + process_->describe();
}

void Thread::launch() {
  host_ = std::thread([this] { host_main(); });
}

void Thread::host_main() {
  set_current_thread(this);
  bool run_body = false;
  {
    std::unique_lock lock(device_.kernel_lock());
    device_.scheduler().wait_first_run(lock, *this);
    run_body = !terminate_requested;
  }
  DWORD code = terminate_code;
  if (run_body) {
    try {
      code = body_();
    } catch (const ThreadTermination& end) {
      code = end.exit_code;
    }
  }
  // The body's captured state belongs to the program: free it while still a simulated thread.
  try {
    body_ = nullptr;
  } catch (const ThreadTermination&) {
  }
  device_.thread_exited(*this, code);
  set_current_thread(nullptr);
}

}  // namespace ppc::kernel
