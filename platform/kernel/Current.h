// The way into the device from a platform call. A platform call always runs on a simulated
// thread; the thread knows its process and its device, so the platform keeps no global
// singletons and several devices can live side by side in one test.
#pragma once

#include <memory>

#include "kernel/Object.h"
#include "ppc/types.h"

namespace ppc::kernel {

class Device;
class Process;
class Thread;

// The simulated thread running this code, or null when the caller is not a simulated thread.
Thread* current_thread_or_null();

// The simulated thread, process and device of the caller. A call from a thread the platform did
// not create is a programming error: it is reported on stderr and the program aborts, because it
// would otherwise escape the device's virtual time.
Thread& current_thread();
Process& current_process();
Device& current_device();

// Per-thread last error.
void set_last_error(DWORD error);
DWORD last_error();

// A scheduling point. Every platform entry point calls it first: it lets the scheduler switch
// threads, ends a thread whose process or device is shutting down, and counts work for the
// livelock detector.
void checkpoint();

// Handles of the calling process.
HANDLE insert_handle(std::shared_ptr<Object> object);
std::shared_ptr<Object> lookup_handle(HANDLE handle);
bool close_handle(HANDLE handle);
template <typename T>
std::shared_ptr<T> lookup_handle_as(HANDLE handle) {
  return std::dynamic_pointer_cast<T>(lookup_handle(handle));
}

}  // namespace ppc::kernel
