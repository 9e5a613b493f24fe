// The waitable synchronisation objects of the platform: mutexes (with owner and recursion,
// released when the owning thread ends) and events (manual or automatic reset).
#pragma once

#include <string>

#include "kernel/Object.h"
#include "ppc/kernel.h"

namespace ppc::kernel {

class Thread;

class Mutex : public Object {
 public:
  explicit Mutex(std::u16string name) : name_(std::move(name)) {}
  std::string describe() const override;
  bool waitable() const override { return true; }
  bool signaled_for(const Thread& t) const override { return !owner_ || owner_ == &t; }
  void consume(Thread& t) override;
  // Returns false when the caller does not own the mutex.
  bool release(Thread& t);
  // The owner ended without releasing: the mutex becomes free (abandoned).
  void abandon(Thread& t);
  const Thread* owner() const { return owner_; }

 private:
  std::u16string name_;
  Thread* owner_ = nullptr;
  unsigned count_ = 0;
};

class Event : public Object {
 public:
  Event(std::u16string name, bool manual_reset, bool signaled)
      : name_(std::move(name)), manual_reset_(manual_reset), signaled_(signaled) {}
  std::string describe() const override;
  bool waitable() const override { return true; }
  bool signaled_for(const Thread&) const override { return signaled_; }
  void consume(Thread&) override {
    if (!manual_reset_) signaled_ = false;
  }
  void set(bool signaled) { signaled_ = signaled; }

 private:
  std::u16string name_;
  bool manual_reset_;
  bool signaled_;
};

// Wakes every thread waiting on the object so that each checks it again (kernel lock held).
void signal_waiters(Object& object);

}  // namespace ppc::kernel
