// Waiting on kernel objects through the scheduler, shared by the wait functions and by the
// window manager's waits that also end on queue input.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "kernel/Object.h"
#include "ppc/kernel.h"

namespace ppc::kernel {

class Thread;

// Waits until one object (or all, with wait_all) is signalled, `input_ready` returns true, or
// the timeout passes. Returns WAIT_OBJECT_0 + index, WAIT_OBJECT_0 + objects.size() for input,
// WAIT_TIMEOUT or WAIT_FAILED. Kernel lock held.
DWORD wait_for_objects(std::unique_lock<std::mutex>& lock, Thread& self,
                       const std::vector<std::shared_ptr<Object>>& objects, bool wait_all,
                       DWORD timeout_ms, const std::function<bool()>* input_ready = nullptr);

// Sleeps the calling thread for a virtual duration. Sleep(0) gives up the processor.
void sleep_for(std::unique_lock<std::mutex>& lock, Thread& self, DWORD ms);

}  // namespace ppc::kernel
