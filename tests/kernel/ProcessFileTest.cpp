// The program file of another process: GetModuleFileNameW given a process handle in place of
// a module names the file that process runs, as programs listing tasks rely on.
#include <gtest/gtest.h>

#include "ppc/kernel.h"
#include "support/TestDevice.h"

using ppc::test::make_device;
using ppc::test::run_in_process;

TEST(ProcessFile, AProcessHandleNamesItsProgramFileAndOtherHandlesFail) {
  auto device = make_device();
  const DWORD id = device->spawn(u"\\Windows\\waiter.exe", u"", [] {
    Sleep(10'000);
    return DWORD{0};
  });
  ASSERT_NE(id, 0u);
  run_in_process(*device, [&] {
    HANDLE process = OpenProcess(0, FALSE, id);
    EXPECT_NE(process, nullptr);
    WCHAR path[260] = {};
    const DWORD n = GetModuleFileNameW(reinterpret_cast<HMODULE>(process), path, 260);
    EXPECT_EQ(std::u16string(path, n), u"\\Windows\\waiter.exe");
    // A short buffer gets what fits, ended.
    WCHAR shorter[5] = {};
    EXPECT_EQ(GetModuleFileNameW(reinterpret_cast<HMODULE>(process), shorter, 5), 4u);
    EXPECT_EQ(std::u16string(shorter), u"\\Win");
    CloseHandle(process);
    // A closed handle, and one of another kind, are no module.
    EXPECT_EQ(GetModuleFileNameW(reinterpret_cast<HMODULE>(process), path, 260), 0u);
    HANDLE event = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    EXPECT_EQ(GetModuleFileNameW(reinterpret_cast<HMODULE>(event), path, 260), 0u);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    CloseHandle(event);
    return DWORD{0};
  });
}
