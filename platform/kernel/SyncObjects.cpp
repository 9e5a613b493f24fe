/*
 * Tracks who owns a mutex and how often, and wakes the threads waiting on an object. Consume takes
 * ownership; release and abandon clear it before calling signal_waiters, so that woken threads
 * find the mutex free.
 */
#include "kernel/SyncObjects.h"

#include "kernel/Device.h"
#include "kernel/Thread.h"
#include "kernel/Trace.h"

namespace ppc::kernel {

std::string Mutex::describe() const {
  return name_.empty() ? "mutex" : "mutex \"" + to_utf8(name_) + "\"";
}

void Mutex::consume(Thread& t) {
  if (owner_ != &t) {
    owner_ = &t;
    count_ = 0;
    // The list holds weak pointers, so it does not keep a mutex alive.
    t.owned_mutexes.push_back(std::static_pointer_cast<Mutex>(shared_from_this()));
  }
  ++count_;
}

bool Mutex::release(Thread& t) {
  if (owner_ != &t || count_ == 0) return false;
  if (--count_ == 0) {
    owner_ = nullptr;
    signal_waiters(*this);
  }
  return true;
}

void Mutex::abandon(Thread& t) {
  // Release leaves the entry in owned_mutexes, so a listed mutex may already be free or belong to
  // another thread.
  if (owner_ != &t) return;
  owner_ = nullptr;
  count_ = 0;
  signal_waiters(*this);
}

std::string Event::describe() const {
  return name_.empty() ? "event" : "event \"" + to_utf8(name_) + "\"";
}

void signal_waiters(Object& object) {
  auto waiters = object.waiters();
  for (Thread* t : waiters) t->device().scheduler().wake(*t, WakeReason::Signaled);
}

}  // namespace ppc::kernel
