// The order in which the platform's host locks nest, outermost first. A thread holding one of
// them may take only those further down the list, never one above it:
//
//   1. the kernel lock (the scheduler's: processes, threads, waits, windows and messages);
//   2. the telephony lock (lines, the cellular network);
//   3. the shell's notification icons;
//   4. the drawing lock (the framebuffer and the GDI objects: drawing happens inside the kernel
//      lock, never the other way round);
//   5. the registry's lock;
//   6. the file system's locks (open files, sharing, attributes, searches);
//   7. the hardware's and the remote-access state's locks (battery, memory, connections);
//   8. the trace's lock, which nothing is taken inside.
//
// OrderedMutex is a std::mutex that, in debug builds, checks the order for the locks that use it
// (the drawing lock, the registry's and the trace's) and that the kernel lock is not taken while
// one of them is held; a wrong order stops the program with both locks named. Release builds
// check nothing.
#pragma once

#include <mutex>

namespace ppc::kernel {

enum class LockRank : unsigned {
  Kernel = 1,
  Telephony = 2,
  ShellIcons = 3,
  Gdi = 4,
  Registry = 5,
  Files = 6,
  HardwareState = 7,
  Trace = 8,
};

#ifdef NDEBUG
inline void check_lock_order(LockRank) {}
inline void note_locked(LockRank) {}
inline void note_unlocked(LockRank) {}
#else
// Aborts when this thread holds an ordered lock that `rank` may not be taken inside.
void check_lock_order(LockRank rank);
void note_locked(LockRank rank);
void note_unlocked(LockRank rank);
#endif

class OrderedMutex {
 public:
  explicit OrderedMutex(LockRank rank) : rank_(rank) {}
  OrderedMutex(const OrderedMutex&) = delete;
  OrderedMutex& operator=(const OrderedMutex&) = delete;

  void lock() {
    check_lock_order(rank_);
    mutex_.lock();
    note_locked(rank_);
  }
  bool try_lock() {
    if (!mutex_.try_lock()) return false;
    note_locked(rank_);
    return true;
  }
  void unlock() {
    note_unlocked(rank_);
    mutex_.unlock();
  }

 private:
  std::mutex mutex_;
  LockRank rank_;
};

}  // namespace ppc::kernel
