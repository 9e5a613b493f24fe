// The soak, short and long: the same seed gives the same trace, and nothing the hand did
// leaves handles, windows, processes or heap behind. The hour runs with every `make test`; the
// week is labelled `benchmark` and runs with `make soak` (ctest -L benchmark).
#include <gtest/gtest.h>

#include <cstdlib>

#include "soak/Soak.h"

namespace ppc::soak {
namespace {

std::string list(const std::vector<std::string>& lines) {
  std::string text;
  for (std::size_t i = 0; i < lines.size() && i < 20; ++i) text += "  " + lines[i] + "\n";
  if (lines.size() > 20) text += "  ... " + std::to_string(lines.size() - 20) + " more\n";
  return text;
}

// The heap may move a little between two rests (a cache filled to its size, a container's
// capacity); a leak of one small block per action over a week is far more than this.
constexpr std::size_t kHeapSlack = 64 * 1024;
// The kernel keeps a record of every process that ended (Device::processes() lists them for the
// driver): about 0.4 KB of heap each, and a program's first starts fill caches (glyphs, icons)
// besides. A week of use leaves under 0.5 KB a started program; a leak of as much again per
// start would show.
constexpr std::size_t kEndedProcessRecord = 1024;

void expect_sound(const SoakResult& r) {
  EXPECT_EQ(r.stopped, "");
  EXPECT_TRUE(r.failures.empty()) << list(r.failures) << "windows the hand closed:\n"
                                  << list(r.closed_windows);
  EXPECT_GT(r.calls, 0u);
  EXPECT_GT(r.taps, 0u);
  EXPECT_EQ(r.end.processes, r.warm.processes);
  EXPECT_EQ(r.end.handles, r.warm.handles);
  EXPECT_EQ(r.end.windows, r.warm.windows);
  const std::size_t records = r.end.ended_processes - r.warm.ended_processes;
  EXPECT_LE(r.end.heap_bytes, r.warm.heap_bytes + kHeapSlack + records * kEndedProcessRecord)
      << "the heap grew by " << (r.end.heap_bytes - r.warm.heap_bytes) << " bytes, with " << records
      << " more ended processes remembered";
  std::cout << "soak: " << r.actions << " actions (" << r.calls << " calls, " << r.taps
            << " taps), " << r.trace_events << " trace events, hash " << std::hex << r.trace_hash
            << std::dec << "\n  at rest after the warm-up: " << r.warm.processes << " processes, "
            << r.warm.handles << " handles, " << r.warm.windows << " windows, " << r.warm.heap_bytes
            << " heap bytes, " << r.warm.ended_processes
            << " ended processes remembered\n  at rest at the end:        " << r.end.processes
            << " processes, " << r.end.handles << " handles, " << r.end.windows << " windows, "
            << r.end.heap_bytes << " heap bytes, " << r.end.ended_processes
            << " ended processes remembered\n  " << r.windows_closed
            << " windows closed after taps and calls\n";
}

void soak_twice(const SoakOptions& options) {
  const SoakResult first = run_soak(options);
  expect_sound(first);
  const SoakResult second = run_soak(options);
  EXPECT_EQ(second.stopped, "");
  EXPECT_EQ(second.trace_events, first.trace_events);
  EXPECT_EQ(second.trace_hash, first.trace_hash) << "one seed, two different traces";
}

TEST(Soak, AnHourOfUseRepeatsAndLeavesNothingBehind) {
  SoakOptions options;
  options.seed = 7;
  options.duration_ms = 3'600'000;
  options.warmup_ms = 1'200'000;
  options.longest_pause_s = 120;
  soak_twice(options);
}

TEST(Soak, AnotherSeedIsAnotherDay) {
  SoakOptions options;
  options.duration_ms = 1'200'000;
  options.warmup_ms = 600'000;
  options.seed = 7;
  const SoakResult a = run_soak(options);
  options.seed = 8;
  const SoakResult b = run_soak(options);
  EXPECT_NE(a.trace_hash, b.trace_hash);
}

// For looking into a finding: PPC_SOAK_DAYS=N runs N days once (not part of any label).
TEST(SoakLong, DISABLED_Days) {
  const char* days = std::getenv("PPC_SOAK_DAYS");
  SoakOptions options;
  options.seed = 20261222;
  options.duration_ms = (days ? std::strtoull(days, nullptr, 10) : 2) * 24 * 3'600'000;
  options.warmup_ms = 24ull * 3'600'000;
  expect_sound(run_soak(options));
}

TEST(SoakLong, SevenDaysRepeatAndLeaveNothingBehind) {
  SoakOptions options;
  options.seed = 20261222;
  options.duration_ms = 7ull * 24 * 3'600'000;
  options.warmup_ms = 24ull * 3'600'000;
  soak_twice(options);
}

}  // namespace
}  // namespace ppc::soak
