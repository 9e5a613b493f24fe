// Heap attribution for ppc_heap. The program replaces the C allocator (malloc and its family,
// which operator new also uses) with thin forwarders to glibc's; each new block is classified
// by the allocating thread's stack: a block belongs to a suite module when that module's code is
// on the stack (the module allocated it, or asked the platform for something the platform
// allocated on its behalf: a window, a bitmap, a registry handle). A block made inside a window
// procedure that is not the module's own (the Today screen answering the item's request, a
// control) belongs to the program whose thread runs it: the resident program's threads are its
// own; the plug-in has none, it runs on the Today screen's. Blocks made while the
// platform records its trace are the simulator's bookkeeping and belong to nobody. A block
// stays counted until it is freed, by whichever thread.
#pragma once

#include <cstdint>

namespace heap {

enum Owner : int { kNobody = 0, kResident = 1, kPlugin = 2, kOwners = 3 };

struct Usage {
  std::int64_t bytes[kOwners] = {};
  std::int64_t blocks[kOwners] = {};
  // Of those, blocks the module's own code asked the allocator for (no platform call between).
  std::int64_t direct_bytes[kOwners] = {};
};

// Starts classifying new blocks.
void start();
Usage usage();
// Whether the trace's own records could be told apart (its function was found).
bool trace_excluded();

}  // namespace heap
