// The bench driver for the handset's speed goals. One figure per run:
//   ppc_measure idle-day                 wall time of an idle simulated day after the boot
//   ppc_measure refresh|watch|status [--for DURATION]
//   ppc_measure paint [--paints N]       a whole repaint of the Today screen, forced
//   ppc_measure idle-paint [--for DURATION]  the repaints the idle device makes by itself
// All but the first are meant to run under callgrind with --instr-atstart=no --collect-atstart=no:
// the boot runs uninstrumented, and collection is on only inside the measured handlers (see
// measure/Probes.h). Each run prints "name value" lines; bench/report.sh divides the collected
// instructions by the calls printed here.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

#include "ScriptRunner.h"
#include "measure/Probes.h"
#include "ppc/kernel.h"
#include "support/BenchHandset.h"

namespace {

// Past the resident program's start-up delay and first status ticks, the Today screen's first
// queries and the phone program's start: the device is in its steady idle state.
constexpr const char* kSettle = "2m";

void print(const char* name, double value) { std::printf("%s %.6g\n", name, value); }

int idle_day() {
  bench::BenchHandset handset;
  handset.boot();
  handset.command(std::string("wait ") + kSettle);
  const auto start = std::chrono::steady_clock::now();
  handset.command("wait 24h");
  const auto end = std::chrono::steady_clock::now();
  print("idle_day_wall_s", std::chrono::duration<double>(end - start).count());
  print("trace_events", static_cast<double>(handset.device().trace().events().size()));
  return 0;
}

void install(bench::BenchHandset& handset) {
  bool installed = false;
  handset.program(u"\\Windows\\probes.exe", [&] { installed = bench::install_probes(); });
  if (!installed) bench::fail("the Today screen, its item or the resident program is missing");
}

int ticks(bench::Probe which, const std::string& duration) {
  bench::BenchHandset handset;
  handset.boot();
  handset.command(std::string("wait ") + kSettle);
  install(handset);
  bench::start_instrumentation();
  bench::probe = which;
  handset.command("wait " + duration);
  bench::probe = bench::Probe::None;
  print("calls", static_cast<double>(bench::counts.calls.load()));
  print("changed", static_cast<double>(bench::counts.changed.load()));
  return bench::counts.calls.load() > 0 ? 0 : 1;
}

int paints(int count) {
  bench::BenchHandset handset;
  handset.boot();
  handset.command(std::string("wait ") + kSettle);
  install(handset);
  bench::start_instrumentation();
  bench::probe = bench::Probe::Paint;
  // A few repaints a program: a program of the driver may run for a minute at most.
  for (int done = 0; done < count; done += 10) {
    handset.program(u"\\Windows\\repaint.exe", [batch = std::min(10, count - done)] {
      for (int i = 0; i < batch; ++i) {
        // The device repaints the screen by itself after each status tick; the forced repaint
        // comes right after one (or after 3 s without), so that the two do not meet. The
        // probes are armed only for that moment.
        const long before = bench::counts.unarmed_host_paints.load();
        for (int waited = 0; waited < 3000 && bench::counts.unarmed_host_paints.load() == before;
             waited += 10)
          Sleep(10);
        Sleep(20);
        bench::paint_armed = true;
        bench::invalidate_today();
        Sleep(40);
        bench::paint_armed = false;
      }
    });
  }
  bench::probe = bench::Probe::None;
  print("calls", count);
  print("host_paints", static_cast<double>(bench::counts.host_paints.load()));
  print("item_paints", static_cast<double>(bench::counts.item_paints.load()));
  return bench::counts.host_paints.load() == count && bench::counts.item_paints.load() == count ? 0
                                                                                                : 1;
}

// Every repaint of the Today screen the idle device makes by itself (after each status tick).
int idle_paints(const std::string& duration) {
  bench::BenchHandset handset;
  handset.boot();
  handset.command(std::string("wait ") + kSettle);
  install(handset);
  bench::start_instrumentation();
  bench::probe = bench::Probe::IdlePaint;
  handset.command("wait " + duration);
  bench::probe = bench::Probe::None;
  print("calls", static_cast<double>(bench::counts.host_paints.load()));
  print("host_paints", static_cast<double>(bench::counts.host_paints.load()));
  print("item_paints", static_cast<double>(bench::counts.item_paints.load()));
  return 0;
}

int usage() {
  std::fprintf(stderr,
               "usage: ppc_measure idle-day | refresh|watch|status [--for DURATION] | "
               "paint [--paints N] | idle-paint [--for DURATION]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return usage();
  const std::string mode = argv[1];
  std::string duration = "10m";
  int paint_count = 40;
  for (int i = 2; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--for") == 0) {
      duration = argv[i + 1];
    } else if (std::strcmp(argv[i], "--paints") == 0) {
      paint_count = std::atoi(argv[i + 1]);
    } else {
      return usage();
    }
  }
  if (mode == "idle-day") return idle_day();
  if (!bench::under_callgrind())
    std::fprintf(stderr,
                 "ppc_measure: not under callgrind, so only the calls are counted (run it as "
                 "bench/report.sh does)\n");
  if (mode == "refresh") return ticks(bench::Probe::Refresh, duration);
  if (mode == "watch") return ticks(bench::Probe::Watch, duration);
  if (mode == "status") return ticks(bench::Probe::Status, duration);
  if (mode == "paint" && paint_count > 0) return paints(paint_count);
  if (mode == "idle-paint") return idle_paints(duration);
  return usage();
}
