// Program and library modules: a private copy of globals per process, ordinal exports, and one
// load per process.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "ppc/kernel.h"
#include "support/TestDevice.h"

using ppc::test::make_device;
using ppc::test::run_in_process;

TEST(Module, TwoStartsOfAProgramHaveTheirOwnGlobals) {
  auto device = make_device();
  DWORD first = device->start_program(u"counter", u"sleep");
  DWORD second = device->start_program(u"\\WINDOWS\\COUNTER.EXE", u"sleep");
  ASSERT_NE(first, 0u);
  ASSERT_NE(second, 0u);
  ASSERT_TRUE(device->run_for(2000).ok());
  EXPECT_EQ(device->process_info(first)->exit_code, 2u);
  EXPECT_EQ(device->process_info(second)->exit_code, 2u);
  // A later start gets a fresh copy too, not the unloaded one's data.
  DWORD third = device->start_program(u"counter.exe", u"");
  ASSERT_TRUE(device->run_for(10).ok());
  EXPECT_EQ(device->process_info(third)->exit_code, 2u);
}

TEST(Module, LibraryOrdinalsAndOneLoadPerProcess) {
  auto device = make_device();
  auto body = [] {
    HMODULE a = LoadLibraryW(u"ordinals.dll");
    HMODULE b = LoadLibraryW(u"\\Windows\\ORDINALS.DLL");
    if (!a || a != b) return DWORD{100};
    auto next = reinterpret_cast<int (*)()>(GetProcAddressW(a, PPC_ORDINAL(240)));
    auto attaches = reinterpret_cast<int (*)()>(GetProcAddressW(a, PPC_ORDINAL(241)));
    if (!next || !attaches) return DWORD{101};
    if (GetProcAddressW(a, PPC_ORDINAL(7)) || GetLastError() != ERROR_PROC_NOT_FOUND)
      return DWORD{102};
    next();
    const DWORD result = static_cast<DWORD>(next() * 10 + attaches());
    FreeLibrary(b);
    if (!GetProcAddressW(a, PPC_ORDINAL(240))) return DWORD{103};  // still one reference
    FreeLibrary(a);
    if (GetProcAddressW(a, PPC_ORDINAL(240)) != nullptr) return DWORD{104};
    if (LoadLibraryW(u"missing.dll") || GetLastError() != ERROR_MOD_NOT_FOUND) return DWORD{105};
    return result;
  };
  // Each process sees its own counter: 2 calls, 1 attach.
  EXPECT_EQ(run_in_process(*device, body), 21u);
  EXPECT_EQ(run_in_process(*device, body), 21u);
}

namespace {

// Whether this host process maps a file whose name contains `name` straight from disk (rather
// than from an in-memory copy).
bool mapped_from_its_file(const std::string& name) {
  std::ifstream maps("/proc/self/maps");
  for (std::string line; std::getline(maps, line);)
    if (line.find(name) != std::string::npos && line.find("memfd:") == std::string::npos &&
        line.find('/') != std::string::npos)
      return true;
  return false;
}

}  // namespace

TEST(Module, ForProfilersTheFileItselfIsMappedYetEveryProcessKeepsItsOwnGlobals) {
  ASSERT_EQ(setenv("PPC_MODULES_FROM_FILE", "1", 1), 0);
  auto device = make_device();
  DWORD first = device->start_program(u"counter", u"sleep");
  DWORD second = device->start_program(u"counter.exe", u"sleep");
  ASSERT_TRUE(device->run_for(500).ok());
  // The first start maps the file; the second, while the first still holds it, gets a copy.
  EXPECT_TRUE(mapped_from_its_file("counter"));
  ASSERT_TRUE(device->run_for(1500).ok());
  EXPECT_EQ(device->process_info(first)->exit_code, 2u);
  EXPECT_EQ(device->process_info(second)->exit_code, 2u);
  DWORD third = device->start_program(u"counter.exe", u"");
  ASSERT_TRUE(device->run_for(10).ok());
  EXPECT_EQ(device->process_info(third)->exit_code, 2u);
  unsetenv("PPC_MODULES_FROM_FILE");
}

TEST(Module, WithoutTheSwitchOnlyCopiesAreMapped) {
  unsetenv("PPC_MODULES_FROM_FILE");
  auto device = make_device();
  DWORD first = device->start_program(u"counter", u"sleep");
  ASSERT_TRUE(device->run_for(500).ok());
  EXPECT_FALSE(mapped_from_its_file("counter"));
  ASSERT_TRUE(device->run_for(1500).ok());
  EXPECT_EQ(device->process_info(first)->exit_code, 2u);
}
