// The steady heap of the suite's two modules on an idle handset: boot, let it settle for ten
// simulated minutes, sample, run an hour more, sample again (heap/HeapTracker.h says what a
// module's block is). Prints "name value" lines for bench/report.sh.
#include <cstdio>

#include "heap/HeapTracker.h"
#include "support/BenchHandset.h"

namespace {

void print(const char* name, long long value) { std::printf("%s %lld\n", name, value); }

}  // namespace

int main() {
  heap::start();
  if (!heap::trace_excluded()) bench::fail("the trace's record function was not found");
  bench::BenchHandset handset;
  handset.boot();
  handset.command("wait 10m");
  const heap::Usage settled = heap::usage();
  handset.command("wait 1h");
  const heap::Usage steady = heap::usage();
  print("resident_heap_bytes", steady.bytes[heap::kResident]);
  print("resident_heap_blocks", steady.blocks[heap::kResident]);
  print("resident_direct_bytes", steady.direct_bytes[heap::kResident]);
  print("resident_growth_bytes", steady.bytes[heap::kResident] - settled.bytes[heap::kResident]);
  print("plugin_heap_bytes", steady.bytes[heap::kPlugin]);
  print("plugin_heap_blocks", steady.blocks[heap::kPlugin]);
  print("plugin_direct_bytes", steady.direct_bytes[heap::kPlugin]);
  print("plugin_growth_bytes", steady.bytes[heap::kPlugin] - settled.bytes[heap::kPlugin]);
  return 0;
}
