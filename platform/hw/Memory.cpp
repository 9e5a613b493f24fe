/*
 * Keeps the RAM figures behind one mutex, so a total and its free part are read and replaced as a
 * pair. The setters refuse free above total before they lock, and trace after unlocking, even when
 * the figures stay the same.
 */
#include "hw/Memory.h"

#include <string>

#include "kernel/Trace.h"

namespace ppc::hw {

MemoryFigures Memory::figures() const {
  std::lock_guard lock(mutex_);
  return figures_;
}

bool Memory::set_program(std::uint32_t total, std::uint32_t free) {
  if (free > total) return false;
  {
    std::lock_guard lock(mutex_);
    figures_.program_total = total;
    figures_.program_free = free;
  }
  trace_.record("memory.program",
                {{"total", std::to_string(total)}, {"free", std::to_string(free)}});
  return true;
}

bool Memory::set_storage(std::uint64_t total, std::uint64_t free) {
  if (free > total) return false;
  {
    std::lock_guard lock(mutex_);
    figures_.storage_total = total;
    figures_.storage_free = free;
  }
  trace_.record("memory.storage",
                {{"total", std::to_string(total)}, {"free", std::to_string(free)}});
  return true;
}

}  // namespace ppc::hw
