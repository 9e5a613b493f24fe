// A soak: the full handset (shell, Today screen with the suite's item, resident program, phone
// program) used for a long stretch of virtual time by a seeded random hand: taps on the Today
// item and the status icons, calls in and out, battery, memory, operator, radio, forwarding and
// rotation changes, each through the scenario commands a script would use. The whole trace is
// hashed, so two runs with one seed must agree; handles, windows and heap are counted at a
// checkpoint after a warm-up and again at the end, with the device put back in the same rest
// state (every window the hand opened closed, no call, upright) both times.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ppc::soak {

struct SoakOptions {
  std::uint64_t seed = 1;
  std::uint64_t duration_ms = 3'600'000;  // after the boot, warm-up included
  std::uint64_t warmup_ms = 900'000;      // the stretch before the first count
  int longest_pause_s = 360;              // between two actions: 20 s to this, evenly
};

// What the device holds at rest.
struct Census {
  std::size_t processes = 0;        // running
  std::size_t handles = 0;          // in the running processes' handle tables
  std::size_t windows = 0;          // every window, child windows too
  std::size_t heap_bytes = 0;       // the C heap in use (the trace emptied first)
  std::size_t ended_processes = 0;  // ended ones the kernel still remembers
};

struct SoakResult {
  std::uint64_t trace_hash = 0;
  std::uint64_t trace_events = 0;
  std::uint64_t actions = 0;
  std::uint64_t calls = 0;
  std::uint64_t taps = 0;
  Census warm;  // at the checkpoint after the warm-up
  Census end;   // at the end
  // Commands that failed where they should have held, and windows the hand had to close.
  std::vector<std::string> failures;
  std::vector<std::string> closed_windows;  // the first 40 of them
  std::uint64_t windows_closed = 0;
  std::string stopped;  // why the run stopped early, or empty
};

SoakResult run_soak(const SoakOptions& options);

}  // namespace ppc::soak
