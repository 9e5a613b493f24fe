// Probes for instruction counts: window procedures put in front of the Today screen, its item
// and the resident program's main window (as any program may replace another's procedure).
// Each passes every message on unchanged; around the messages of the figure being measured it
// switches callgrind's collection on for the calling thread only, so that what is counted is
// exactly the handler's own work on the window's own thread, and it counts the calls.
#pragma once

#include <atomic>
#include <string_view>

namespace bench {

enum class Probe {
  None,
  Refresh,    // the item's answer to the host's refresh query
  Watch,      // the resident program's watch tick
  Status,     // the resident program's status tick
  Paint,      // a full repaint of the Today screen while armed
  IdlePaint,  // every repaint of the Today screen the device makes by itself
};

struct ProbeCounts {
  std::atomic<long> calls{0};
  std::atomic<long> changed{0};              // refresh queries answered "changed"
  std::atomic<long> host_paints{0};          // the Today screen's own WM_PAINT
  std::atomic<long> item_paints{0};          // the item's WM_PAINT
  std::atomic<long> unarmed_host_paints{0};  // the screen's own paints outside the armed moments
};

extern std::atomic<Probe> probe;
extern std::atomic<bool> paint_armed;
extern ProbeCounts counts;

// Runs on a simulated thread: finds the three windows and puts the probes in front of their
// procedures. False when one of them is missing (the device is not booted).
bool install_probes();

// Runs on a simulated thread: invalidates the whole Today screen and its item.
void invalidate_today();

// Whether the program runs under callgrind.
bool under_callgrind();
// Starts callgrind's instrumentation (the boot runs uninstrumented, so it costs little).
void start_instrumentation();

}  // namespace bench
