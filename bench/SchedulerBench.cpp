// How fast virtual time runs: a device whose threads sleep and wake on 1 s and 15 s periods,
// the resident program's watch and status rhythm, over a simulated day. The counter
// "sim_s_per_wall_s" is simulated seconds per wall-clock second.
#include <benchmark/benchmark.h>

#include <chrono>

#include "device/Device.h"
#include "kernel/Device.h"
#include "ppc/kernel.h"

namespace {

std::unique_ptr<ppc::kernel::Device> open_device() {
  ppc::kernel::DeviceOptions options;
  std::string error;
  auto device = ppc::device::open_device(options, error);
  if (!device) std::abort();
  return device;
}

void BM_SimulatedDay(benchmark::State& state) {
  const std::uint64_t day_ms = 24ull * 3600 * 1000;
  double simulated_s = 0, wall_s = 0;
  for (auto _ : state) {
    auto device = open_device();
    device->spawn(u"\\Windows\\rhythm.exe", u"", [] {
      CreateThread(
          nullptr, 0,
          [](LPVOID) -> DWORD {
            for (;;) Sleep(15'000);
          },
          nullptr, 0, nullptr);
      for (;;) Sleep(1'000);
      return DWORD{0};
    });
    const auto start = std::chrono::steady_clock::now();
    auto result = device->run_for(day_ms);
    const auto end = std::chrono::steady_clock::now();
    if (!result.ok()) state.SkipWithError(result.report.c_str());
    simulated_s += day_ms / 1000.0;
    wall_s += std::chrono::duration<double>(end - start).count();
  }
  state.counters["sim_s_per_wall_s"] = simulated_s / wall_s;
  state.counters["wakes_per_wall_s"] = (simulated_s + simulated_s / 15) / wall_s;
}
BENCHMARK(BM_SimulatedDay)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
