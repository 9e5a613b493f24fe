// A write the registry or the files refuse leaves an event in the device's trace, even when the
// program that tried it ignores the error; reads that find nothing leave none.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kernel/Text.h"

#include "kernel/Device.h"
#include "ppc/files.h"
#include "ppc/registry.h"
#include "support/TestDevice.h"

namespace {

TEST(FailedWriteTrace, RefusedRegistryChangesAreTracedWithTheirKey) {
  auto device = ppc::test::make_device();
  LONG refused = ERROR_SUCCESS, missing = ERROR_SUCCESS;
  ppc::test::run_in_process(*device, [&] {
    HKEY key = nullptr;
    RegCreateKeyExW(HKEY_CURRENT_USER, u"Software\\Kivo", 0, nullptr, 0, 0, nullptr, &key, nullptr);
    const std::u16string too_long(20000, u'x');  // longer than any value name may be
    const DWORD one = 1;
    refused = RegSetValueExW(key, too_long.c_str(), 0, REG_DWORD,
                             reinterpret_cast<const BYTE*>(&one), sizeof one);
    missing = RegDeleteValueW(key, u"NotThere");
    RegCloseKey(key);
    return DWORD{0};
  });
  ASSERT_NE(refused, ERROR_SUCCESS);
  EXPECT_EQ(missing, ERROR_FILE_NOT_FOUND);
  const auto events = device->trace().events_of("registry.write-failed");
  ASSERT_EQ(events.size(), 1u);  // deleting what is not there is no failure
  EXPECT_EQ(events[0].field("call"), "RegSetValueExW");
  EXPECT_EQ(events[0].field("key"), "HKEY_CURRENT_USER\\Software\\Kivo");
  EXPECT_EQ(events[0].field("value").size(), 20000u);
  EXPECT_EQ(events[0].field("error"), std::to_string(refused));
}

TEST(FailedWriteTrace, RefusedFileWritesAreTracedAndFailedReadsAreNot) {
  auto device = ppc::test::make_device();
  DWORD create_error = 0, write_error = 0;
  ppc::test::run_in_process(*device, [&] {
    HANDLE nowhere = CreateFileW(u"\\No Such Folder\\a.txt", GENERIC_WRITE, 0, nullptr,
                                 CREATE_ALWAYS, 0, nullptr);
    create_error = nowhere == INVALID_HANDLE_VALUE ? GetLastError() : 0;
    CreateFileW(u"\\missing.txt", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    HANDLE reading = CreateFileW(u"\\read.txt", GENERIC_READ, 0, nullptr, CREATE_NEW, 0, nullptr);
    DWORD written = 0;
    if (!WriteFile(reading, "x", 1, &written, nullptr)) write_error = GetLastError();
    CloseHandle(reading);
    return DWORD{0};
  });
  ASSERT_NE(create_error, 0u);
  ASSERT_NE(write_error, 0u);
  const auto events = device->trace().events_of("file.write-failed");
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].field("call"), "CreateFileW");
  EXPECT_EQ(events[0].field("path"), "\\No Such Folder\\a.txt");
  EXPECT_EQ(events[0].field("error"), std::to_string(create_error));
  EXPECT_EQ(events[1].field("call"), "WriteFile");
  EXPECT_EQ(events[1].field("error"), std::to_string(write_error));
}

// The calls that change files by name: a refusal is traced with the call, the path and the
// error; removing what is not there and making a folder that is already there are not failures.
TEST(FailedWriteTrace, RefusedChangesByNameAreTracedButNotMissingRemovalsOrExistingFolders) {
  auto device = ppc::test::make_device();
  struct Attempt {
    const char* call;
    std::string path;
    DWORD error = 0;
  };
  std::vector<Attempt> attempts;
  ppc::test::run_in_process(*device, [&] {
    const auto attempt = [&](const char* call, const char16_t* path, BOOL done) {
      attempts.push_back({call, ppc::kernel::to_utf8(path), done ? 0 : GetLastError()});
    };
    CreateDirectoryW(u"\\Docs", nullptr);
    HANDLE file = CreateFileW(u"\\Docs\\a.txt", GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
    CloseHandle(file);
    attempt("CreateDirectoryW", u"\\Docs", CreateDirectoryW(u"\\Docs", nullptr));
    attempt("DeleteFileW", u"\\Docs\\gone.txt", DeleteFileW(u"\\Docs\\gone.txt"));
    attempt("RemoveDirectoryW", u"\\Gone", RemoveDirectoryW(u"\\Gone"));
    attempt("RemoveDirectoryW", u"\\Docs", RemoveDirectoryW(u"\\Docs"));      // not empty
    attempt("MoveFileW", u"\\Docs", MoveFileW(u"\\Docs\\a.txt", u"\\Docs"));  // taken
    attempt("CopyFileW", u"\\Docs\\a.txt",
            CopyFileW(u"\\Docs\\missing.txt", u"\\Docs\\a.txt", FALSE));
    attempt("CreateDirectoryW", u"\\No\\Such", CreateDirectoryW(u"\\No\\Such", nullptr));
    return DWORD{0};
  });
  ASSERT_EQ(attempts.size(), 7u);
  for (const Attempt& a : attempts) EXPECT_NE(a.error, 0u) << a.call << " " << a.path;
  const auto events = device->trace().events_of("file.write-failed");
  // The first three are no failures; the other four are.
  ASSERT_EQ(events.size(), 4u);
  for (std::size_t i = 0; i < events.size(); ++i) {
    const Attempt& a = attempts[i + 3];
    SCOPED_TRACE(a.call);
    EXPECT_EQ(events[i].field("call"), a.call);
    EXPECT_EQ(events[i].field("path"), a.path);
    EXPECT_EQ(events[i].field("error"), std::to_string(a.error));
  }
}

}  // namespace
