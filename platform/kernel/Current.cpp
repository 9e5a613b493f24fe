/*
 * Finds the caller's process and device through a thread-local pointer to its simulated thread, so
 * set_current_thread() has to run on a host thread before the other calls work there. Scheduling
 * and handle table access take the device's kernel lock; the last error belongs to the calling
 * thread and is reached without it.
 */
#include "kernel/Current.h"

#include <cstdio>
#include <cstdlib>

#include "kernel/Device.h"
#include "kernel/Process.h"
#include "kernel/Thread.h"

namespace ppc::kernel {

namespace {
thread_local Thread* t_current = nullptr;
}

void set_current_thread(Thread* thread) { t_current = thread; }

Thread* current_thread_or_null() { return t_current; }

Thread& current_thread() {
  if (!t_current) {
    std::fprintf(stderr,
                 "ppc: a platform function was called from a thread the device did not create; "
                 "it would escape the device's virtual time\n");
    std::abort();
  }
  return *t_current;
}

Process& current_process() { return current_thread().process(); }
Device& current_device() { return current_thread().device(); }

void set_last_error(DWORD error) { current_thread().last_error = error; }
DWORD last_error() { return current_thread().last_error; }

void checkpoint() {
  Thread& self = current_thread();
  std::unique_lock lock(self.device().kernel_lock());
  self.device().scheduler().checkpoint(lock, self);
}

HANDLE insert_handle(std::shared_ptr<Object> object) {
  Thread& self = current_thread();
  std::lock_guard lock(self.device().kernel_lock());
  return self.process().add_handle(std::move(object));
}

std::shared_ptr<Object> lookup_handle(HANDLE handle) {
  Thread& self = current_thread();
  std::lock_guard lock(self.device().kernel_lock());
  return self.process().handle(handle);
}

bool close_handle(HANDLE handle) {
  Thread& self = current_thread();
  // Declared outside the locked block so that, if the table held the last reference, the object is
  // destroyed after the kernel lock is released.
  std::shared_ptr<Object> object;
  {
    std::lock_guard lock(self.device().kernel_lock());
    object = self.process().remove_handle(handle);
  }
  return object != nullptr;
}

}  // namespace ppc::kernel
