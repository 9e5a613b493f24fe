#include "kernel/LockOrder.h"

#ifndef NDEBUG
#include <cstdio>
#include <cstdlib>

namespace ppc::kernel {

namespace {

// Bit n set: this thread holds an ordered lock of rank n.
thread_local unsigned t_held = 0;

const char* name_of(unsigned rank) {
  static const char* const kNames[] = {"?",        "kernel", "telephony", "shell icons", "drawing",
                                       "registry", "files",  "hardware",  "trace"};
  return rank < sizeof kNames / sizeof kNames[0] ? kNames[rank] : "?";
}

}  // namespace

void check_lock_order(LockRank rank) {
  const unsigned r = static_cast<unsigned>(rank);
  const unsigned inner = t_held & ~((1u << r) - 1);  // held locks at this rank or further in
  if (inner == 0) return;
  unsigned held = 0;
  while (!(inner & (1u << held))) ++held;
  std::fprintf(stderr, "ppc: the %s lock was taken while the %s lock was held (see LockOrder.h)\n",
               name_of(r), name_of(held));
  std::abort();
}

void note_locked(LockRank rank) { t_held |= 1u << static_cast<unsigned>(rank); }
void note_unlocked(LockRank rank) { t_held &= ~(1u << static_cast<unsigned>(rank)); }

}  // namespace ppc::kernel
#endif
