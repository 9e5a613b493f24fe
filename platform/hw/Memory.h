// The handset's RAM as the memory manager reports it: program memory (what GlobalMemoryStatus
// calls physical memory) and the object store behind the root folder (what GetDiskFreeSpaceEx
// reports for "\"). A new device is a 64 MB handset with that RAM split between the two, part
// of each in use. The memory and storage levers change the figures.
#pragma once

#include <cstdint>
#include <mutex>

namespace ppc::kernel {
class Trace;
}

namespace ppc::hw {

struct MemoryFigures {
  std::uint32_t program_total = 30'408'704;  // 29 MB
  std::uint32_t program_free = 16'777'216;   // 16 MB
  std::uint64_t storage_total = 33'554'432;  // 32 MB
  std::uint64_t storage_free = 22'020'096;   // 21 MB
};

class Memory {
 public:
  explicit Memory(kernel::Trace& trace) : trace_(trace) {}

  MemoryFigures figures() const;
  // False (and nothing changes) when free exceeds total.
  bool set_program(std::uint32_t total, std::uint32_t free);
  bool set_storage(std::uint64_t total, std::uint64_t free);

 private:
  kernel::Trace& trace_;
  // A hardware state lock: only the trace's is taken inside it (kernel/LockOrder.h).
  mutable std::mutex mutex_;
  MemoryFigures figures_;
};

}  // namespace ppc::hw
