// Helpers shared by the kernel's C entry points: each call takes the kernel lock, passes a
// scheduling point and finds its thread, process and device.
#pragma once

#include <mutex>

#include "kernel/Current.h"
#include "kernel/Device.h"
#include "kernel/Process.h"
#include "kernel/Thread.h"

namespace ppc::kernel {

struct ApiCall {
  Thread& self;
  Device& device;
  std::unique_lock<std::mutex> lock;

  ApiCall() : self(current_thread()), device(self.device()), lock(device.kernel_lock()) {
    device.scheduler().checkpoint(lock, self);
  }
  Process& process() { return self.process(); }
  void fail(DWORD error) { self.last_error = error; }
};

}  // namespace ppc::kernel
