// Processes, exit codes, named mutexes and the clock seen by programs.
#include <gtest/gtest.h>

#include <cstdint>
#include <mutex>

#include "kernel/Current.h"
#include "kernel/Device.h"
#include "kernel/Process.h"
#include "ppc/kernel.h"
#include "support/TestDevice.h"

using ppc::test::make_device;
using ppc::test::run_in_process;

// The child returns 7 only if its command line arrived as "please", so the final code proves both
// the argument and the wait. Codes from 100 up tell which step in the body failed.
TEST(Process, ExitCodesAndWaitingForAProcess) {
  auto device = make_device();
  device->programs().add_builtin(u"\\Windows\\seven.exe", [](const std::u16string& line) {
    Sleep(2000);
    return static_cast<DWORD>(line == u"please" ? 7 : 1);
  });
  DWORD code = run_in_process(*device, [] {
    PROCESS_INFORMATION info{};
    wchar_t dummy = 0;
    (void)dummy;
    char16_t line[] = u"please";
    if (!CreateProcessW(u"seven", line, nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr,
                        &info))
      return DWORD{100};
    DWORD running = 0;
    GetExitCodeProcess(info.hProcess, &running);
    if (running != STILL_ACTIVE) return DWORD{101};
    // The child sleeps 2000 ms, so a wait of 1000 must time out while it still runs; the unlimited
    // wait then covers the rest.
    if (WaitForSingleObject(info.hProcess, 1000) != WAIT_TIMEOUT) return DWORD{102};
    if (WaitForSingleObject(info.hProcess, INFINITE) != WAIT_OBJECT_0) return DWORD{103};
    DWORD exit = 0;
    GetExitCodeProcess(info.hProcess, &exit);
    CloseHandle(info.hProcess);
    CloseHandle(info.hThread);
    if (CloseHandle(info.hThread)) return DWORD{104};  // already closed
    return exit;
  });
  EXPECT_EQ(code, 7u);
  auto starts = device->trace().events_of("process.start");
  ASSERT_GE(starts.size(), 2u);
  // The child is the second start in the trace. It was asked for as "seven", without folder or
  // extension, and must be recorded under its full path.
  EXPECT_EQ(starts[1].field("path"), "\\Windows\\seven.exe");
  EXPECT_EQ(starts[1].field("cmdline"), "please");
}

// Asks for a missing program in two ways: from inside a process, where the reason comes from
// GetLastError, and from the host, where start_program returns 0 and names the program in its
// error text.
TEST(Process, UnknownProgramFails) {
  auto device = make_device();
  DWORD code = run_in_process(*device, [] {
    PROCESS_INFORMATION info{};
    BOOL ok = CreateProcessW(u"\\Windows\\nothere.exe", nullptr, nullptr, nullptr, FALSE, 0,
                             nullptr, nullptr, nullptr, &info);
    return ok ? DWORD{0} : GetLastError();
  });
  EXPECT_EQ(code, static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  std::string error;
  EXPECT_EQ(device->start_program(u"nothere", u"", &error), 0u);
  EXPECT_NE(error.find("nothere"), std::string::npos);
}

// The holder never closes its handle, so only its end at 5000 ms can release the mutex. The second
// request spells the name in lower case and must still find the same mutex.
TEST(Process, NamedMutexReportsAlreadyExistsUntilItsLastHandleCloses) {
  auto device = make_device();
  device->programs().add_builtin(u"\\Windows\\holder.exe", [](const std::u16string&) {
    HANDLE m = CreateMutexW(nullptr, FALSE, u"__KIVOPLUS__");
    (void)m;  // kept open until the process ends, as the resident program does
    Sleep(5000);
    return DWORD{0};
  });
  DWORD code = run_in_process(*device, [] {
    PROCESS_INFORMATION info{};
    CreateProcessW(u"holder.exe", nullptr, nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr,
                   &info);
    // Lets the holder run and create the mutex first; otherwise this process could be the one that
    // creates it.
    Sleep(100);
    HANDLE second = CreateMutexW(nullptr, FALSE, u"__kivoplus__");
    if (!second || GetLastError() != ERROR_ALREADY_EXISTS) return DWORD{1};
    // This handle must go too, or it would keep the mutex alive after the holder has ended and the
    // third request would still find it.
    CloseHandle(second);
    WaitForSingleObject(info.hProcess, INFINITE);
    HANDLE third = CreateMutexW(nullptr, FALSE, u"__KIVOPLUS__");
    // Creating a new mutex must not leave an old ERROR_ALREADY_EXISTS behind, as a caller can tell
    // new from existing only by the last error.
    if (!third || GetLastError() == ERROR_ALREADY_EXISTS) return DWORD{2};
    return DWORD{0};
  });
  EXPECT_EQ(code, 0u);
}

// The second thread would loop for ever, while the first returns 3 after 1000 ms. By 2000 ms the
// process must have ended with that code, and the scheduler must hold no thread.
TEST(Process, ExitOfTheFirstThreadEndsTheOthers) {
  auto device = make_device();
  DWORD pid = device->spawn(u"\\Windows\\main.exe", u"", [] {
    CreateThread(
        nullptr, 0,
        [](LPVOID) -> DWORD {
          for (;;) Sleep(100);
        },
        nullptr, 0, nullptr);
    Sleep(1000);
    return DWORD{3};
  });
  ASSERT_TRUE(device->run_for(2000).ok());
  auto info = device->process_info(pid);
  ASSERT_TRUE(info);
  EXPECT_TRUE(info->ended);
  EXPECT_EQ(info->exit_code, 3u);
  EXPECT_TRUE(device->scheduler().threads().empty());
}

// A long-lived program that starts a short thread per event (a hook, a worker) keeps only its
// running threads; an ended one can still be asked for its exit code through its handle.
TEST(Process, EndedThreadsAreNotKeptWhileTheProcessRuns) {
  auto device = make_device();
  static constexpr int kWorkers = 20;
  DWORD worker_code = 0;
  std::size_t kept = 0;
  DWORD pid = 0;
  const DWORD code = run_in_process(*device, [&] {
    pid = GetCurrentProcessId();
    HANDLE last = nullptr;
    for (int i = 0; i < kWorkers; ++i) {
      HANDLE worker = CreateThread(
          nullptr, 0,
          [](LPVOID n) -> DWORD {
            // Worker i ends with 40 + i, so the last of the 20 gives 59.
            return 40 + static_cast<DWORD>(reinterpret_cast<std::uintptr_t>(n));
          },
          reinterpret_cast<LPVOID>(static_cast<std::uintptr_t>(i)), 0, nullptr);
      if (!worker || WaitForSingleObject(worker, INFINITE) != WAIT_OBJECT_0) return DWORD{1};
      // The previous handle is closed once the next worker has ended, so after the loop just one
      // ended thread still has an open handle.
      if (last) CloseHandle(last);
      last = worker;
    }
    // The wait may return before the last worker has left the process, so some time passes before
    // the count.
    Sleep(10);
    {
      // The process's thread list is read under the kernel lock, and the block gives the lock back
      // before the next kernel calls.
      std::lock_guard lock(ppc::kernel::current_device().kernel_lock());
      kept = ppc::kernel::current_device().find_process(pid)->threads.size();
    }
    GetExitCodeThread(last, &worker_code);
    CloseHandle(last);
    return DWORD{0};
  });
  EXPECT_EQ(code, 0u);
  // The one thread left is the one running the body. The last worker is off the list, yet its exit
  // code could be read through its handle.
  EXPECT_EQ(kept, 1u) << "ended threads stayed with the running process";
  EXPECT_EQ(worker_code, 40u + kWorkers - 1);
}

// From 23:59:30 on February 29 a sleep of 45 s takes 30 s to reach midnight and 15 s more, so the
// clock must show March 1, 00:00:15.
TEST(Process, LocalTimeAdvancesWithTheVirtualClock) {
  auto device = make_device();
  SYSTEMTIME before{}, after{};
  run_in_process(*device, [&] {
    // The third field is the day of the week, given here as 0, a Sunday; the time read back must
    // have it worked out from the date.
    SYSTEMTIME set{2008, 2, 0, 29, 23, 59, 30, 0};
    if (!SetLocalTime(&set)) return DWORD{1};
    GetLocalTime(&before);
    Sleep(45'000);
    GetLocalTime(&after);
    SYSTEMTIME bad{2007, 2, 0, 29, 0, 0, 0, 0};
    return SetLocalTime(&bad) ? DWORD{2} : DWORD{0};
  });
  EXPECT_EQ(before.wDay, 29);
  EXPECT_EQ(before.wSecond, 30);
  EXPECT_EQ(before.wDayOfWeek, 5);  // 2008-02-29 was a Friday
  EXPECT_EQ(after.wYear, 2008);
  EXPECT_EQ(after.wMonth, 3);
  EXPECT_EQ(after.wDay, 1);
  EXPECT_EQ(after.wHour, 0);
  EXPECT_EQ(after.wMinute, 0);
  EXPECT_EQ(after.wSecond, 15);
}
