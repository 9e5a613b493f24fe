// How fast the window manager moves messages: posted messages through one thread's queue
// (post, retrieve, dispatch), sends to a window of the same thread, and cross-thread sends
// that block until the window's thread has handled them, each in both scheduler modes. Items
// are round trips; "items_per_second" is round trips per wall-clock second.
#include <benchmark/benchmark.h>

#include <atomic>

#include "device/Device.h"
#include "kernel/Device.h"
#include "ppc/user.h"

namespace {

constexpr int kBatch = 10'000;

std::unique_ptr<ppc::kernel::Device> open_device(benchmark::State& state) {
  ppc::kernel::DeviceOptions options;
  options.mode =
      state.range(0) ? ppc::kernel::SchedulerMode::Parallel : ppc::kernel::SchedulerMode::Serial;
  std::string error;
  auto device = ppc::device::open_device(options, error);
  if (!device) std::abort();
  return device;
}

std::atomic<long> g_handled{0};

LRESULT counting_procedure(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  if (m == WM_APP) {
    g_handled.fetch_add(1, std::memory_order_relaxed);
    return static_cast<LRESULT>(wp + 1);
  }
  if (m == WM_DESTROY) PostQuitMessage(0);
  return DefWindowProcW(w, m, wp, lp);
}

HWND make_counter_window() {
  WNDCLASSW wc{};
  wc.lpfnWndProc = counting_procedure;
  wc.lpszClassName = u"BenchCounter";
  RegisterClassW(&wc);
  return CreateWindowExW(0, u"BenchCounter", u"counter", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                         nullptr);
}

// Runs `body` as a program on a fresh device and reports a batch of round trips.
void run_batch(benchmark::State& state, std::function<DWORD()> body) {
  for (auto _ : state) {
    state.PauseTiming();
    auto device = open_device(state);
    state.ResumeTiming();
    g_handled = 0;
    DWORD pid = device->spawn(u"\\Windows\\bench.exe", u"", body);
    auto result = device->run_until(
        [&] {
          auto info = device->process_info(pid);
          return info && info->ended;
        },
        3'600'000);
    if (!result.ok() || g_handled.load() != kBatch)
      state.SkipWithError("the batch did not complete");
    state.PauseTiming();
    device.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kBatch);
}

void BM_PostedMessage(benchmark::State& state) {
  run_batch(state, [] {
    HWND w = make_counter_window();
    MSG msg;
    for (int i = 0; i < kBatch; ++i) {
      PostMessageW(w, WM_APP, static_cast<WPARAM>(i), 0);
      GetMessageW(&msg, nullptr, 0, 0);
      DispatchMessageW(&msg);
    }
    return DWORD{0};
  });
}
BENCHMARK(BM_PostedMessage)
    ->ArgName("parallel")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_SameThreadSend(benchmark::State& state) {
  run_batch(state, [] {
    HWND w = make_counter_window();
    for (int i = 0; i < kBatch; ++i) SendMessageW(w, WM_APP, static_cast<WPARAM>(i), 0);
    return DWORD{0};
  });
}
BENCHMARK(BM_SameThreadSend)
    ->ArgName("parallel")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_CrossThreadSend(benchmark::State& state) {
  run_batch(state, [] {
    static HWND target;
    target = make_counter_window();
    HANDLE sender = CreateThread(
        nullptr, 0,
        [](LPVOID) -> DWORD {
          for (int i = 0; i < kBatch; ++i) SendMessageW(target, WM_APP, static_cast<WPARAM>(i), 0);
          PostMessageW(target, WM_CLOSE, 0, 0);
          return 0;
        },
        nullptr, 0, nullptr);
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
    WaitForSingleObject(sender, INFINITE);
    CloseHandle(sender);
    return DWORD{0};
  });
}
BENCHMARK(BM_CrossThreadSend)
    ->ArgName("parallel")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
