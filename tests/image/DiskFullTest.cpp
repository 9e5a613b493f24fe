// A device image on a disk that fills up, for real: a small tmpfs made for the test. Writes
// fail with the platform's disk-full error and are traced, nothing that was acknowledged is
// lost, the next opening is read-only and says why, the registry can still be exported, and
// once space is freed the device opens for writing again.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <utility>
#include <string>
#include <vector>

#include "ImageHelpers.h"
#include "SmallDisk.h"
#include "fs/FileSystemLevers.h"
#include "kernel/Text.h"
#include "ppc/files.h"
#include "ppc/heap.h"
#include "ppc/kernel.h"
#include "ppc/pim.h"
#include "ppc/registry.h"
#include "registry/Registry.h"
#include "registry/RegistryLevers.h"
#include "support/TestDevice.h"

namespace image_test {
namespace {

using ppc::kernel::Device;
using Bytes = std::vector<std::uint8_t>;

constexpr std::uint64_t kDiskBytes = 2 * 1024 * 1024;
constexpr std::uint64_t kRoomToFree = 512 * 1024;
constexpr std::size_t kValueSize = 3000;
constexpr std::size_t kFileSize = 12000;
const ppc::registry::KeyPath kFillKey{ppc::registry::Root::CurrentUser, u"Software\\Fill"};

std::u16string numbered(const char16_t* prefix, int n) {
  return prefix + ppc::kernel::to_utf16(std::to_string(n));
}
std::u16string file_path(int n) { return numbered(u"\\Fill\\f", n) + u".bin"; }

std::size_t count_events(Device& device, const std::string& kind, const std::string& field,
                         const std::string& value) {
  const auto events = device.trace().events_of(kind);
  return static_cast<std::size_t>(std::count_if(events.begin(), events.end(), [&](const auto& e) {
    return e.field("error") == std::to_string(ERROR_DISK_FULL) &&
           e.field(field).find(value) != std::string::npos;
  }));
}

// What the device acknowledged before the disk was full.
struct Acknowledged {
  int values = 0;  // v0 .. v<values-1>
  int files = 0;   // f0 .. f<files-1>
};

// Every acknowledged value and file holds exactly what was written.
void expect_kept(Device& device, const Acknowledged& acked) {
  for (int i = 0; i < acked.values; ++i) {
    auto value = ppc::registry::query_value(device, kFillKey, numbered(u"v", i));
    ASSERT_TRUE(value.ok()) << "value v" << i << " was acknowledged and is gone";
    EXPECT_EQ(value->data, item_bytes(i, 1, kValueSize)) << "value v" << i;
  }
  for (int n = 0; n < acked.files; ++n) {
    std::string bytes;
    ASSERT_EQ(ppc::fs::read_file(device, file_path(n), bytes), DWORD{ERROR_SUCCESS})
        << "file f" << n << " was acknowledged and is gone";
    const Bytes expected = item_bytes(n, 1, kFileSize);
    EXPECT_EQ(Bytes(bytes.begin(), bytes.end()), expected) << "file f" << n;
  }
}

struct Refusals {
  LONG set_value = 0, create_key = 0;
  DWORD create_file = 0, delete_file = 0, copy_file = 0;
  DWORD change_contact = 0, add_contact = 0;
  std::u16string contact_name;  // the contact written before the disk filled, as read now
};

CEPROPVAL text_property(CEPROPID id, const char16_t* value) {
  CEPROPVAL v{};
  v.propid = id;
  v.val.lpwstr = const_cast<LPWSTR>(value);
  return v;
}

HANDLE open_contacts() {
  CEOID oid = 0;
  return CeOpenDatabase(&oid, const_cast<LPWSTR>(u"Contacts Database"), 0, 0, nullptr);
}

// The file-as name of the first contact; empty when there is none.
std::u16string first_contact_name() {
  HANDLE db = open_contacts();
  if (db == INVALID_HANDLE_VALUE) return u"";
  std::u16string name;
  WORD count = 1;
  CEPROPID id = PIMPR_FILEAS;
  BYTE* buffer = nullptr;
  DWORD size = 0;
  if (CeReadRecordProps(db, CEDB_ALLOWREALLOC, &count, &id, &buffer, &size)) {
    const auto* value = reinterpret_cast<const CEPROPVAL*>(buffer);
    if (!(value->wFlags & CEDB_PROPNOTFOUND)) name = value->val.lpwstr;
    LocalFree(buffer);
  }
  CloseHandle(db);
  return name;
}

// Tries a change of each kind from a program on the device.
Refusals try_changes(Device& device) {
  Refusals r;
  ppc::test::run_in_process(device, [&] {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Fill", 0, 0, &key) == ERROR_SUCCESS) {
      const DWORD one = 1;
      r.set_value = RegSetValueExW(key, u"Later", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one),
                                   sizeof one);
      RegCloseKey(key);
    }
    HKEY created = nullptr;
    r.create_key = RegCreateKeyExW(HKEY_CURRENT_USER, u"Software\\Later", 0, nullptr, 0, 0, nullptr,
                                   &created, nullptr);
    if (created) RegCloseKey(created);
    HANDLE file =
        CreateFileW(u"\\Fill\\later.txt", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
      r.create_file = GetLastError();
    } else {
      CloseHandle(file);
    }
    if (!DeleteFileW(file_path(0).c_str())) r.delete_file = GetLastError();
    if (!CopyFileW(file_path(0).c_str(), u"\\Fill\\copy.bin", TRUE)) r.copy_file = GetLastError();
    r.contact_name = first_contact_name();
    HANDLE contacts = open_contacts();
    CEOID first = 0;
    if (contacts != INVALID_HANDLE_VALUE)
      first = CeSeekDatabase(contacts, CEDB_SEEK_BEGINNING, 0, nullptr);
    CEPROPVAL renamed[] = {text_property(PIMPR_FILEAS, u"Renamed")};
    if (!first || !CeWriteRecordProps(contacts, first, 1, renamed))
      r.change_contact = GetLastError();
    CEPROPVAL added[] = {text_property(PIMPR_FILEAS, u"Added")};
    if (!CeWriteRecordProps(contacts, 0, 1, added)) r.add_contact = GetLastError();
    if (contacts != INVALID_HANDLE_VALUE) CloseHandle(contacts);
    return DWORD{0};
  });
  return r;
}

TEST(DiskFull, WritesFailAndAreTracedNothingIsLostAndTheNextOpeningIsReadOnly) {
  SmallDisk disk(kDiskBytes);
  if (!disk.mounted()) GTEST_SKIP() << "no small disk can be made here: " << disk.why();
  const auto image = disk.path() / "device";
  const auto room = disk.path() / "room";

  {
    OpenedImage fresh = open_image(image);
    ASSERT_NE(fresh.device, nullptr) << fresh.error;
    EXPECT_TRUE(fresh.notes.read_only.empty());
    shut_down(fresh.device);
  }
  // Room held by a host file, freed at the end.
  {
    std::vector<char> zeros(kRoomToFree, 0);
    std::FILE* out = std::fopen(room.c_str(), "wb");
    ASSERT_NE(out, nullptr);
    ASSERT_EQ(std::fwrite(zeros.data(), 1, zeros.size(), out), zeros.size());
    std::fclose(out);
  }

  // A program fills the disk with values, then with files, until the device refuses.
  Acknowledged acked;
  LONG registry_error = ERROR_SUCCESS;
  DWORD file_error = ERROR_SUCCESS, copy_error = ERROR_SUCCESS;
  bool contact_written = false;
  {
    OpenedImage opened = open_image(image);
    ASSERT_NE(opened.device, nullptr) << opened.error;
    ASSERT_TRUE(opened.notes.read_only.empty()) << opened.notes.read_only;
    Device& device = *opened.device;
    ppc::test::run_in_process(device, [&] {
      HKEY key = nullptr;
      RegCreateKeyExW(HKEY_CURRENT_USER, u"Software\\Fill", 0, nullptr, 0, 0, nullptr, &key,
                      nullptr);
      CreateDirectoryW(u"\\Fill", nullptr);
      HANDLE contacts = open_contacts();
      CEPROPVAL contact[] = {text_property(PIMPR_FILEAS, u"Lee, Ann")};
      contact_written =
          contacts != INVALID_HANDLE_VALUE && CeWriteRecordProps(contacts, 0, 1, contact);
      if (contacts != INVALID_HANDLE_VALUE) CloseHandle(contacts);
      // A value and a file in turn, until both are refused.
      for (int i = 0; i < 5000 && (registry_error == ERROR_SUCCESS || file_error == ERROR_SUCCESS);
           ++i) {
        if (registry_error == ERROR_SUCCESS) {
          const Bytes data = item_bytes(i, 1, kValueSize);
          registry_error = RegSetValueExW(key, numbered(u"v", i).c_str(), 0, REG_BINARY,
                                          data.data(), static_cast<DWORD>(data.size()));
          if (registry_error == ERROR_SUCCESS) acked.values = i + 1;
        }
        if (file_error != ERROR_SUCCESS) continue;
        const Bytes data = item_bytes(i, 1, kFileSize);
        HANDLE file =
            CreateFileW(file_path(i).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
        if (file == INVALID_HANDLE_VALUE) {
          file_error = GetLastError();
          continue;
        }
        DWORD written = 0;
        if (!WriteFile(file, data.data(), static_cast<DWORD>(data.size()), &written, nullptr))
          file_error = GetLastError();
        CloseHandle(file);
        if (file_error == ERROR_SUCCESS) {
          acked.files = i + 1;
        } else {
          DeleteFileW(file_path(i).c_str());  // the part that fitted is not kept
        }
      }
      RegCloseKey(key);
      // A whole-file copy on the full disk appears whole or not at all.
      if (!CopyFileW(file_path(0).c_str(), u"\\Fill\\copy.bin", TRUE)) copy_error = GetLastError();
      return DWORD{0};
    });
    EXPECT_EQ(registry_error, LONG{ERROR_DISK_FULL});
    EXPECT_EQ(file_error, DWORD{ERROR_DISK_FULL});
    EXPECT_EQ(copy_error, DWORD{ERROR_DISK_FULL});
    ASSERT_TRUE(contact_written);
    ASSERT_GT(acked.values, 0);
    ASSERT_GT(acked.files, 0);
    EXPECT_FALSE(ppc::fs::exists(device, u"\\Fill\\copy.bin"));
    EXPECT_GE(count_events(device, "registry.write-failed", "key", "Software\\Fill"), 1u);
    EXPECT_GE(count_events(device, "file.write-failed", "call", "WriteFile") +
                  count_events(device, "file.write-failed", "call", "CreateFileW"),
              1u);
    EXPECT_GE(count_events(device, "file.write-failed", "call", "CopyFileW"), 1u);
    expect_kept(device, acked);
    shut_down(opened.device);
  }
  EXPECT_TRUE(leftover_writes(image / "files").empty());
  EXPECT_LT(disk.free_bytes(), 64u * 1024);

  // The next opening: read-only, saying the disk is full; everything acknowledged is there.
  {
    OpenedImage opened = open_image(image);
    ASSERT_NE(opened.device, nullptr) << opened.error;
    Device& device = *opened.device;
    EXPECT_NE(opened.notes.read_only.find("is full"), std::string::npos) << opened.notes.read_only;
    EXPECT_NE(opened.notes.read_only.find("read-only"), std::string::npos);
    EXPECT_EQ(device.trace().events_of("device.read-only").size(), 1u);
    expect_kept(device, acked);
    const Refusals refused = try_changes(device);
    EXPECT_EQ(refused.set_value, LONG{ERROR_DISK_FULL});
    EXPECT_EQ(refused.create_key, LONG{ERROR_DISK_FULL});
    EXPECT_EQ(refused.create_file, DWORD{ERROR_DISK_FULL});
    EXPECT_EQ(refused.delete_file, DWORD{ERROR_DISK_FULL});
    EXPECT_EQ(refused.copy_file, DWORD{ERROR_DISK_FULL});
    EXPECT_EQ(refused.change_contact, DWORD{ERROR_DISK_FULL});
    EXPECT_EQ(refused.add_contact, DWORD{ERROR_DISK_FULL});
    EXPECT_EQ(refused.contact_name, u"Lee, Ann");
    EXPECT_EQ(try_changes(device).contact_name, u"Lee, Ann");  // nothing was changed
    EXPECT_GE(count_events(device, "registry.write-failed", "call", "RegSetValueExW"), 1u);
    EXPECT_GE(count_events(device, "registry.write-failed", "call", "RegCreateKeyExW"), 1u);
    EXPECT_GE(count_events(device, "file.write-failed", "call", "CreateFileW"), 1u);
    EXPECT_GE(count_events(device, "file.write-failed", "call", "DeleteFileW"), 1u);
    expect_kept(device, acked);
    shut_down(opened.device);
  }

  // The handset program still exports the registry, and says why it cannot change it.
  {
    ppc::test::TempDir outside;  // off the small disk
    const auto trace = outside.path() / "trace.jsonl";
    const ProgramRun run = run_handset({"--device", image.string(), "--trace", trace.string(),
                                        "reg", "export", "HKCU\\Software\\Fill"});
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_NE(run.err.find("is full"), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("disk I/O error"), std::string::npos) << run.err;
    EXPECT_NE(run.out.find("[HKEY_CURRENT_USER\\Software\\Fill]"), std::string::npos);
    std::stringstream traced;
    traced << std::ifstream(trace).rdbuf();
    EXPECT_NE(traced.str().find("\"device.read-only\""), std::string::npos) << traced.str();
    EXPECT_NE(run.out.find("\"v" + std::to_string(acked.values - 1) + "\"=hex:"),
              std::string::npos);
    const ProgramRun query =
        run_handset({"--device", image.string(), "reg", "query", "HKCU\\Software\\Fill", "v0"});
    EXPECT_EQ(query.code, 0) << query.err;
    EXPECT_NE(query.out.find("v0 = "), std::string::npos) << query.out;
    // A script's changes fail with the reason in words.
    for (const auto& [line, reason] : std::vector<std::pair<std::string, std::string>>{
             {"file put \\Fill\\x.txt hello", "the device's storage is full (error 112)"},
             {"reg set HKCU\\Software\\Fill x dword 1", "the disk is full"}}) {
      SCOPED_TRACE(line);
      const auto script = outside.path() / "change.scn";
      std::ofstream(script) << line << "\n";
      const ProgramRun run_script =
          run_handset({"--device", image.string(), "run", script.string()});
      EXPECT_EQ(run_script.code, 1) << run_script.out << run_script.err;
      EXPECT_NE(run_script.err.find(reason), std::string::npos) << run_script.err;
    }
  }

  // Space freed: the device opens for writing again, with everything still there.
  std::filesystem::remove(room);
  {
    OpenedImage opened = open_image(image);
    ASSERT_NE(opened.device, nullptr) << opened.error;
    Device& device = *opened.device;
    EXPECT_TRUE(opened.notes.read_only.empty()) << opened.notes.read_only;
    EXPECT_TRUE(device.trace().events_of("device.read-only").empty());
    expect_kept(device, acked);
    const Refusals allowed = try_changes(device);
    EXPECT_EQ(allowed.set_value, LONG{ERROR_SUCCESS});
    EXPECT_EQ(allowed.create_key, LONG{ERROR_SUCCESS});
    EXPECT_EQ(allowed.create_file, DWORD{ERROR_SUCCESS});
    EXPECT_EQ(allowed.delete_file, DWORD{ERROR_SUCCESS});
    EXPECT_EQ(allowed.contact_name, u"Lee, Ann");
    EXPECT_EQ(allowed.change_contact, DWORD{ERROR_SUCCESS});
    EXPECT_EQ(allowed.add_contact, DWORD{ERROR_SUCCESS});
    EXPECT_TRUE(device.trace().events_of("registry.write-failed").empty());
    shut_down(opened.device);
  }
}

// Below the device: the registry database itself on a disk with no room even for its log's
// index. Opened for writing it says the disk is full, not "disk I/O error"; opened read-only it
// reads everything: after a clean close, and after a killed writer left its log behind.
TEST(DiskFull, TheRegistryDatabaseSaysTheDiskIsFullAndStillOpensReadOnly) {
  SmallDisk disk(1024 * 1024);
  if (!disk.mounted()) GTEST_SKIP() << "no small disk can be made here: " << disk.why();
  namespace reg = ppc::registry;
  const auto hkcu = reg::Registry::root(reg::Root::CurrentUser);
  const auto db = disk.path() / "registry.db";
  {
    auto registry = reg::Registry::open(db);
    ASSERT_TRUE(registry.ok()) << registry.message();
    const auto key = (*registry)->create_key(hkcu, u"Software\\Kept");
    ASSERT_TRUE(key.ok());
    ASSERT_TRUE((*registry)->set_value(key->id, u"a", REG_BINARY, item_bytes(1, 1, 100)).ok());
  }
  // A writer killed after its commit: the change lives only in the log.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    auto registry = reg::Registry::open(db);
    if (!registry.ok()) _exit(2);
    const auto key = (*registry)->open_key(hkcu, u"Software\\Kept");
    if (!key.ok() || !(*registry)->set_value(*key, u"b", REG_BINARY, item_bytes(2, 1, 100)).ok())
      _exit(3);
    _exit(0);  // no close, no checkpoint
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;

  const auto expect_readable = [&](const char* when) {
    SCOPED_TRACE(when);
    auto writable = reg::Registry::open(db);
    if (!writable.ok()) {
      EXPECT_EQ(writable.code(), LONG{ERROR_DISK_FULL}) << writable.message();
      EXPECT_NE(writable.message().find("the disk is full"), std::string::npos)
          << writable.message();
    }
    writable = reg::Status{ERROR_CANTOPEN, "closed"};
    reg::OpenOptions read_only;
    read_only.access = reg::Access::ReadOnly;
    read_only.refusal = ERROR_DISK_FULL;
    auto readable = reg::Registry::open(db, read_only);
    ASSERT_TRUE(readable.ok()) << readable.message();
    const auto key = (*readable)->open_key(hkcu, u"Software\\Kept");
    ASSERT_TRUE(key.ok());
    EXPECT_EQ((*readable)->query_value(*key, u"a")->data, item_bytes(1, 1, 100));
    EXPECT_EQ((*readable)->query_value(*key, u"b")->data, item_bytes(2, 1, 100));
    const auto refused = (*readable)->set_value(*key, u"c", REG_DWORD, {});
    EXPECT_EQ(refused.code(), LONG{ERROR_DISK_FULL});
    EXPECT_NE(refused.message().find("disk is full"), std::string::npos);
  };

  disk.fill(disk.path() / "filler");
  ASSERT_EQ(disk.free_bytes(), 0u);
  expect_readable("the log of a killed writer");

  // Room again: a clean close folds the log into the database and removes it with its index.
  std::filesystem::remove(disk.path() / "filler");
  {
    auto registry = reg::Registry::open(db);
    ASSERT_TRUE(registry.ok()) << registry.message();
  }
  ASSERT_FALSE(std::filesystem::exists(disk.path() / "registry.db-wal"));
  ASSERT_FALSE(std::filesystem::exists(disk.path() / "registry.db-shm"));
  disk.fill(disk.path() / "filler");
  ASSERT_EQ(disk.free_bytes(), 0u);
  {
    auto writable = reg::Registry::open(db);
    ASSERT_FALSE(writable.ok());
    EXPECT_EQ(writable.code(), LONG{ERROR_DISK_FULL}) << writable.message();
    EXPECT_EQ(writable.message().find("disk I/O error"), std::string::npos) << writable.message();
  }
  expect_readable("after a clean close");
}

}  // namespace
}  // namespace image_test
