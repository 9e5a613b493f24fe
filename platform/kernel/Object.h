// A kernel object: anything a HANDLE can name (thread, process, mutex, event, file, ...).
// Objects are shared: a handle holds a reference, and so does anything waiting on the object.
// Waitable objects keep the list of threads blocked on them; the scheduler's lock (the device's
// kernel lock) protects that list and the object's signal state.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace ppc::kernel {

class Thread;

class Object : public std::enable_shared_from_this<Object> {
 public:
  virtual ~Object() = default;

  // A short name of the kind of object, used in deadlock reports ("mutex", "thread").
  virtual std::string describe() const = 0;

  // Waiting. Called with the kernel lock held. An object that is not waitable makes a wait on
  // it fail.
  virtual bool waitable() const { return false; }
  virtual bool signaled_for(const Thread&) const { return false; }
  // Called once the wait is satisfied by this object: a mutex takes its owner, an auto-reset
  // event resets.
  virtual void consume(Thread&) {}

  // Threads blocked on this object (kernel lock held).
  std::vector<Thread*>& waiters() { return waiters_; }

 private:
  std::vector<Thread*> waiters_;
};

}  // namespace ppc::kernel
