// The scheduler in virtual time: sleeps, deadlines, waits, deadlock and livelock reports,
// shutdown of endless loops, and reproducibility from the seed.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <vector>

#include "kernel/Current.h"
#include "kernel/Thread.h"
#include "ppc/kernel.h"
#include "support/TestDevice.h"

using ppc::kernel::RunResult;
using ppc::test::make_device;
using ppc::test::run_in_process;

namespace {

// Virtual milliseconds. A new device starts at 0, so the tests can compare with absolute times.
std::uint64_t now(ppc::kernel::Device& device) { return device.clock().now_ms(); }

}  // namespace

// 100 sleeps of 500 ms make 50,000 virtual ms, and the tick count inside the process must agree
// with the device's clock outside.
TEST(Scheduler, SleepRetryLoopTakesVirtualTimeNotWallTime) {
  auto device = make_device();
  const auto wall_start = std::chrono::steady_clock::now();
  DWORD code = run_in_process(*device, [] {
    for (int i = 0; i < 100; ++i) Sleep(500);
    return GetTickCount();
  });
  const auto wall = std::chrono::steady_clock::now() - wall_start;
  EXPECT_EQ(code, 50'000u);
  EXPECT_EQ(now(*device), 50'000u);
  // Not a timing assertion of speed: only that 50 virtual seconds did not take 50 real ones.
  EXPECT_LT(wall, std::chrono::seconds(25));
}

// The ticker wakes at 300, 600 and 900 ms, which makes 3 ticks by 1000. The clock must still stop
// at 1000, not at the last wake. The second run ends at 1200, just when the fourth wake is due.
TEST(Scheduler, RunForEndsExactlyAtTheRequestedTime) {
  auto device = make_device();
  std::atomic<int> ticks{0};
  device->spawn(u"\\Windows\\ticker.exe", u"", [&] {
    for (;;) {
      Sleep(300);
      ++ticks;
    }
    return DWORD{0};
  });
  ASSERT_TRUE(device->run_for(1000).ok());
  EXPECT_EQ(now(*device), 1000u);
  EXPECT_EQ(ticks.load(), 3);
  ASSERT_TRUE(device->run_for(200).ok());
  EXPECT_EQ(ticks.load(), 4);  // the 1200 ms wake is included
  EXPECT_EQ(now(*device), 1200u);
}

// The threads are created with delays of 300, 100, 200 and 100 ms and must wake by deadline, not
// by creation. Each leaves a trace event on waking. The two with 100 ms look the same in the
// expected list, so their order between themselves is not tested.
TEST(Scheduler, ThreadsWakeInDeadlineOrder) {
  auto device = make_device();
  std::vector<std::pair<DWORD, std::uint64_t>> wakes;  // written under the baton only
  DWORD code = run_in_process(*device, [&] {
    struct Arg {
      DWORD delay;
      std::vector<std::pair<DWORD, std::uint64_t>>* wakes;
    };
    static Arg args[] = {{300, nullptr}, {100, nullptr}, {200, nullptr}, {100, nullptr}};
    HANDLE threads[4];
    for (int i = 0; i < 4; ++i) {
      args[i].wakes = &wakes;
      threads[i] = CreateThread(
          nullptr, 0,
          [](LPVOID p) -> DWORD {
            auto* arg = static_cast<Arg*>(p);
            Sleep(arg->delay);
            DWORD t = GetTickCount();
            ppc::kernel::current_device().trace().record("woke",
                                                         {{"delay", std::to_string(arg->delay)}});
            (void)t;
            return arg->delay;
          },
          &args[i], 0, nullptr);
    }
    // TRUE waits for all four, so each has recorded its wake before the handles are closed and the
    // process ends.
    DWORD r = WaitForMultipleObjects(4, threads, TRUE, INFINITE);
    for (HANDLE h : threads) CloseHandle(h);
    return r;
  });
  EXPECT_EQ(code, WAIT_OBJECT_0);
  std::vector<std::pair<std::uint64_t, std::string>> seen;
  for (const auto& e : device->trace().events_of("woke"))
    seen.emplace_back(e.time_ms, e.field("delay"));
  std::vector<std::pair<std::uint64_t, std::string>> expected = {
      {100, "100"}, {100, "100"}, {200, "200"}, {300, "300"}};
  EXPECT_EQ(seen, expected);
}

// Each case gets a fresh device, so expected_time counts from 0. With a signal at 400 and a
// timeout of 1000 the signal wins at 400; with a timeout of 0 the wait gives up at once, at time
// 0.
TEST(Scheduler, WaitsEndBySignalOrTimeout) {
  auto device = make_device();
  struct Case {
    DWORD signal_after;  // 0: never signalled
    DWORD timeout;
    DWORD expected_result;
    std::uint64_t expected_time;
  };
  const Case cases[] = {
      {0, 1000, WAIT_TIMEOUT, 1000},
      {400, 1000, WAIT_OBJECT_0, 400},
      {400, 0, WAIT_TIMEOUT, 0},
      {250, INFINITE, WAIT_OBJECT_0, 250},
  };
  for (const Case& c : cases) {
    auto dev = make_device();
    // Static, so that the thread function can read it without a capture, which a plain function
    // pointer cannot have. It is assigned separately because a static is initialised only once,
    // not for each case.
    static DWORD signal_after;
    signal_after = c.signal_after;
    DWORD result = 0;
    std::uint64_t when = 0;
    run_in_process(*dev, [&] {
      HANDLE event = CreateEventW(nullptr, FALSE, FALSE, nullptr);
      HANDLE setter = nullptr;
      if (signal_after)
        setter = CreateThread(
            nullptr, 0,
            [](LPVOID e) -> DWORD {
              Sleep(signal_after);
              SetEvent(static_cast<HANDLE>(e));
              return 0;
            },
            event, 0, nullptr);
      result = WaitForSingleObject(event, c.timeout);
      // Taken before the wait for the setter; in the case with timeout 0 it would otherwise read
      // 400.
      when = GetTickCount();
      if (setter) {
        // After a timeout the setter may still be asleep, and it must have used the event before
        // the handle is closed.
        WaitForSingleObject(setter, INFINITE);
        CloseHandle(setter);
      }
      CloseHandle(event);
      return DWORD{0};
    });
    EXPECT_EQ(result, c.expected_result) << "timeout " << c.timeout;
    EXPECT_EQ(when, c.expected_time) << "timeout " << c.timeout;
  }
}

// Both threads wait without a limit on events that nothing sets, so no later time could wake them.
// The run must say so, and the report must name both events and the program.
TEST(Scheduler, DeadlockIsReportedWithEveryThread) {
  auto device = make_device();
  device->spawn(u"\\Windows\\stuck.exe", u"", [] {
    HANDLE a = CreateEventW(nullptr, TRUE, FALSE, u"first");
    CreateThread(
        nullptr, 0,
        [](LPVOID) -> DWORD {
          HANDLE b = CreateEventW(nullptr, TRUE, FALSE, u"second");
          WaitForSingleObject(b, INFINITE);
          return 0;
        },
        nullptr, 0, nullptr);
    WaitForSingleObject(a, INFINITE);
    return DWORD{0};
  });
  RunResult result = device->run_for(10'000);
  EXPECT_EQ(result.status, RunResult::Status::Deadlock);
  EXPECT_NE(result.report.find("event \"first\""), std::string::npos) << result.report;
  EXPECT_NE(result.report.find("event \"second\""), std::string::npos) << result.report;
  EXPECT_NE(result.report.find("stuck.exe"), std::string::npos) << result.report;
}

TEST(Scheduler, LivelockIsReportedInsteadOfHanging) {
  auto device = make_device();
  device->scheduler().set_livelock_limit(20'000);
  device->spawn(u"\\Windows\\spinner.exe", u"", [] {
    // Polls the clock, which never moves while this thread keeps running.
    DWORD start = GetTickCount();
    // The difference stays 0, so the condition 0 < 100 never turns false.
    while (GetTickCount() - start < 100) {
    }
    return DWORD{0};
  });
  RunResult result = device->run_for(1000);
  EXPECT_EQ(result.status, RunResult::Status::Livelock);
  EXPECT_NE(result.report.find("spinner.exe"), std::string::npos) << result.report;
  // The spinner is still in its loop here, so shutdown must be able to stop a thread that never
  // sleeps.
  EXPECT_TRUE(device->shutdown().ok());
}

// Each thread keeps a Guard on its stack whose destructor adds one. A count of 2 shows that
// shutdown unwinds the stacks and does not just drop the threads.
TEST(Scheduler, ShutdownEndsThreadsInEndlessRetryLoops) {
  auto device = make_device();
  static std::atomic<int> destructors{0};
  // The static outlives the test, so a repeated run in the same process must start again from 0.
  destructors = 0;
  device->spawn(u"\\Windows\\retry.exe", u"", [] {
    struct Guard {
      ~Guard() { ++destructors; }
    } guard;
    CreateThread(
        nullptr, 0,
        [](LPVOID) -> DWORD {
          struct Guard {
            ~Guard() { ++destructors; }
          } guard;
          for (;;) Sleep(500);
        },
        nullptr, 0, nullptr);
    for (;;) Sleep(15'000);
    return DWORD{0};
  });
  // Neither loop ends by itself, so both threads are still alive when these 60,000 ms are over.
  ASSERT_TRUE(device->run_for(60'000).ok());
  RunResult result = device->shutdown();
  EXPECT_TRUE(result.ok()) << result.report;
  EXPECT_EQ(destructors.load(), 2);  // both stacks were unwound
  EXPECT_EQ(device->scheduler().threads().size(), 0u);
}

// Each run returns its whole trace as text, times included, and two runs with seed 42 must agree
// to the letter. Nothing is said about other seeds, which may or may not differ.
TEST(Scheduler, SameSeedGivesTheSameInterleaving) {
  auto run = [](std::uint64_t seed) {
    auto device = make_device({.image = {}, .seed = seed, .parallel_from_environment = false});
    run_in_process(*device, [] {
      HANDLE threads[3];
      for (int i = 0; i < 3; ++i)
        threads[i] = CreateThread(
            nullptr, 0,
            [](LPVOID p) -> DWORD {
              for (int step = 0; step < 200; ++step) {
                GetTickCount();
                // Steps 0, 20 and so on up to 180 record an event, ten for each thread.
                if (step % 20 == 0)
                  ppc::kernel::current_device().trace().record(
                      "step", {{"thread", std::to_string(reinterpret_cast<std::uintptr_t>(p))}});
                // Steps 0, 50, 100 and 150 sleep 0, 2, 1 and 0 ms, so the threads also give way to
                // each other through sleeps, some of zero length.
                if (step % 50 == 0) Sleep(step % 3);
              }
              return 0;
            },
            reinterpret_cast<LPVOID>(static_cast<std::uintptr_t>(i)), 0, nullptr);
      WaitForMultipleObjects(3, threads, TRUE, INFINITE);
      return DWORD{0};
    });
    std::string order;
    for (const auto& e : device->trace().events()) order += e.to_json() + "\n";
    return order;
  };
  const std::string first = run(42);
  EXPECT_EQ(first, run(42));
  // Two traces without any steps would be equal as well, so this makes sure the threads really
  // ran.
  EXPECT_NE(first.find("step"), std::string::npos);
}

// The test's own host thread does not belong to a device, so a platform call from it must end the
// process with this message. EXPECT_DEATH makes the call in a child process, and the test program
// itself goes on.
TEST(Scheduler, UnknownThreadsMayNotCallThePlatform) {
  EXPECT_DEATH(GetTickCount(), "did not create");
}
