// The registry database: everything survives a reopen byte for byte and in order; a damaged or
// foreign file is reported by name and left as it was; a database that refuses writes (opened
// read-only, or full) makes changes fail with an error while memory keeps the old state.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include "RegistryTestUtil.h"
#include "registry/Registry.h"
#include "kernel/Utf.h"

namespace ppc::registry {
namespace {

using testing::Bytes;
using testing::dump_all;
using testing::dword;
using testing::hkcu;
using testing::hklm;
using testing::open_or_fail;
using testing::read_file;
using testing::sz;
using testing::Terminator;
using testing::write_file;

// Checks what reaches the database file by comparing text dumps of a whole registry taken before
// and after the file is closed and opened again. Each test has its own temporary folder, and db()
// names the database in it. fill() gives the reopen and read-only tests varied content; the damage
// and quota tests build their own. Registries live in inner blocks or are reset, so the first one
// is gone before the next open and what is compared must come from disk.
class RegistryStorageTest : public ::testing::Test {
 protected:
  // Only names the path; nothing exists there until a registry or a test writes it.
  std::filesystem::path db() const { return dir_.file("registry.db"); }

  // A registry with every kind of value, some deletions (so positions have gaps) and names in
  // several scripts.
  void fill(Registry& registry) {
    // One call creates every missing level of the path, so Software and Kivo come into being here
    // too.
    const KeyId kivo = registry.create_key(hkcu(), u"Software\\Kivo\\KivoPlus").value().id;
    const KeyId profiles = registry.create_key(kivo, u"Profiles").value().id;
    for (const char16_t* name : {u"Normal", u"Silent", u"Meeting", u"Outdoor", u"Ночь"}) {
      ASSERT_TRUE(registry.create_key(profiles, name).ok());
    }
    // Leaves a gap at the third position and finds the key by another case. Car is then appended,
    // giving Normal, Silent, Outdoor, Ночь, Car, so Car has index 4.
    ASSERT_TRUE(registry.delete_key(profiles, u"meeting").ok());
    ASSERT_TRUE(registry.create_key(profiles, u"Car").ok());
    ASSERT_TRUE(registry.set_value(kivo, u"Name", REG_SZ, sz(u"Kivo Plus")).ok());
    ASSERT_TRUE(registry.set_value(kivo, u"Raw", REG_SZ, sz(u"No end", Terminator::Omitted)).ok());
    // Three bytes are not a whole number of UTF-16 units, so storing the value as text instead of
    // raw bytes would lose or pad the last one.
    ASSERT_TRUE(registry.set_value(kivo, u"Odd", REG_SZ, Bytes{0x61, 0x00, 0x62}).ok());
    ASSERT_TRUE(registry.set_value(kivo, u"Zeros", REG_BINARY, Bytes(40, 0)).ok());
    ASSERT_TRUE(registry.set_value(kivo, u"Empty", REG_BINARY, {}).ok());
    ASSERT_TRUE(registry.set_value(kivo, u"Count", REG_DWORD, dword(10)).ok());
    // The explicit length 5 keeps the embedded nuls; a plain literal would stop after "a". sz()
    // adds one more nul, which closes the list.
    ASSERT_TRUE(
        registry.set_value(kivo, u"List", REG_MULTI_SZ, sz(std::u16string(u"a\0bc\0", 5))).ok());
    ASSERT_TRUE(registry.set_value(kivo, u"", REG_EXPAND_SZ, sz(u"%Windows%")).ok());
    // Deleting and setting again moves the value to the end under its new spelling, while COUNT
    // below overwrites Count where it stands and keeps the old name.
    ASSERT_TRUE(registry.delete_value(kivo, u"Zeros").ok());
    ASSERT_TRUE(registry.set_value(kivo, u"zeros", REG_BINARY, Bytes{0, 1, 0}).ok());
    ASSERT_TRUE(registry.set_value(kivo, u"COUNT", REG_DWORD, dword(11)).ok());
    ASSERT_TRUE(registry.create_key(hklm(), u"System\\State\\Phone").ok());
  }

  // Outlives the registries local to a test body, so the folder is removed after they are closed.
  testing::TempDir dir_;
};

// The dump holds paths, names, types and data in enumeration order, so a changed byte and a
// changed position both show up as a text difference.
TEST_F(RegistryStorageTest, ReopenGivesBackEverythingInTheSameOrder) {
  std::string before;
  {
    auto registry = open_or_fail(db());
    ASSERT_NE(registry, nullptr);
    fill(*registry);
    before = dump_all(*registry);
  }
  auto reopened = open_or_fail(db());
  ASSERT_NE(reopened, nullptr);
  EXPECT_EQ(dump_all(*reopened), before);
  // Spot checks that the dump itself is meaningful.
  const KeyId kivo = reopened->open_key(hkcu(), u"software\\kivo\\kivoplus").value();
  EXPECT_EQ(reopened->query_value(kivo, u"Raw")->data, sz(u"No end", Terminator::Omitted));
  EXPECT_EQ(reopened->query_value(kivo, u"count")->data, dword(11));
  EXPECT_EQ(reopened->value_at(kivo, 0)->name, u"Name");
  // Index 4 holds only if the gap left by Meeting was closed and Car still comes last.
  EXPECT_EQ(reopened->subkey_at(reopened->open_key(kivo, u"Profiles").value(), 4).value(), u"Car");

  // Changes after a reopen continue in order.
  ASSERT_TRUE(reopened->set_value(kivo, u"Later", REG_DWORD, dword(1)).ok());
  // Indexes start at 0, so the last value is at the count minus one. A position counter restarted
  // by the reopen would put Later elsewhere.
  auto info = reopened->key_info(kivo);
  EXPECT_EQ(reopened->value_at(kivo, info->values - 1)->name, u"Later");
}

TEST_F(RegistryStorageTest, AMissingFileBecomesAnEmptyRegistry) {
  {
    auto registry = open_or_fail(db());
    ASSERT_NE(registry, nullptr);
    EXPECT_EQ(registry->database_path(), db());
    // The first index already reports the end, so a new database starts with no keys under this
    // root.
    EXPECT_EQ(registry->subkey_at(hkcu(), 0).code(), ERROR_NO_MORE_ITEMS);
  }
  EXPECT_TRUE(std::filesystem::exists(db()));
  EXPECT_NE(open_or_fail(db()), nullptr);

  // Opening creates a missing file but not a missing folder, and the message must contain the path
  // that failed.
  auto nowhere = Registry::open(dir_.file("no-such-folder/registry.db"));
  ASSERT_FALSE(nowhere.ok());
  EXPECT_NE(nowhere.message().find("no-such-folder/registry.db"), std::string::npos)
      << nowhere.message();
}

TEST_F(RegistryStorageTest, UnusableFilesAreReportedByNameAndLeftUntouched) {
  // A plain function pointer takes only lambdas without captures, so the path is handed in as an
  // argument.
  struct Damage {
    const char* label;
    void (*make)(const std::filesystem::path& db, RegistryStorageTest& test);
  };
  const Damage damages[] = {
      {"garbage",
       [](const std::filesystem::path& db, RegistryStorageTest&) {
         Bytes garbage(8192);
         // A fixed formula (7, 138, 18, ...) gives the same bytes on every run, and they do not
         // start with SQLite's header text.
         for (std::size_t i = 0; i < garbage.size(); ++i) garbage[i] = (i * 131 + 7) % 251;
         write_file(db, garbage);
       }},
      {"another program's database",
       [](const std::filesystem::path& db, RegistryStorageTest&) {
         sqlite3* other = nullptr;
         // This is a sound SQLite file, so it can only be refused for what it contains.
         ASSERT_EQ(sqlite3_open(db.c_str(), &other), SQLITE_OK);
         ASSERT_EQ(
             sqlite3_exec(other, "CREATE TABLE contacts(name TEXT)", nullptr, nullptr, nullptr),
             SQLITE_OK);
         sqlite3_close(other);
       }},
      {"truncated registry",
       [](const std::filesystem::path& db, RegistryStorageTest& test) {
         {
           auto registry = open_or_fail(db);
           ASSERT_NE(registry, nullptr);
           const KeyId key = registry->create_key(hkcu(), u"Big").value().id;
           // 200 values of 300 bytes make 60,000 bytes of data, so cutting the file in half loses
           // stored content while its start stays intact. The growing run of x makes each name
           // unique.
           for (int i = 0; i < 200; ++i) {
             ASSERT_TRUE(
                 registry
                     ->set_value(key,
                                 u"v" + std::u16string(1, u'a' + i % 26) + std::u16string(i, u'x'),
                                 REG_BINARY, Bytes(300, 0x5A))
                     .ok());
           }
         }
         Bytes bytes = read_file(db);
         bytes.resize(bytes.size() / 2);
         write_file(db, bytes);
       }},
      {"key whose parent is missing",
       [](const std::filesystem::path& db, RegistryStorageTest& test) {
         { ASSERT_NE(open_or_fail(db), nullptr); }
         sqlite3* raw = nullptr;
         ASSERT_EQ(sqlite3_open(db.c_str(), &raw), SQLITE_OK);
         // The open just before has created the keys table. SQLite sees nothing wrong with this
         // row; only a check of the key tree finds that parent 39 does not exist.
         ASSERT_EQ(sqlite3_exec(raw, "INSERT INTO keys VALUES(40, 39, x'6100', 0)", nullptr,
                                nullptr, nullptr),
                   SQLITE_OK);
         sqlite3_close(raw);
       }},
      {"key in a loop, in a database without a write-ahead log",
       [](const std::filesystem::path& db, RegistryStorageTest& test) {
         { ASSERT_NE(open_or_fail(db), nullptr); }
         sqlite3* raw = nullptr;
         ASSERT_EQ(sqlite3_open(db.c_str(), &raw), SQLITE_OK);
         // Leaving write-ahead logging changes the file header, so an open that switched it back
         // on before refusing the file would fail the byte comparison below. Key 41 is its own
         // parent and is never reached from a root.
         ASSERT_EQ(sqlite3_exec(raw,
                                "PRAGMA journal_mode=DELETE;"
                                "INSERT INTO keys VALUES(41, 41, x'6100', 0)",
                                nullptr, nullptr, nullptr),
                   SQLITE_OK);
         sqlite3_close(raw);
       }},
  };
  for (const Damage& damage : damages) {
    SCOPED_TRACE(damage.label);
    // Every case uses the same path, so the previous file has to go first. On the first pass there
    // is nothing to remove, which is not an error.
    std::filesystem::remove(db());
    damage.make(db(), *this);
    // A failed ASSERT inside make leaves only the lambda, so the loop checks for the file itself.
    ASSERT_TRUE(std::filesystem::exists(db()));
    const Bytes before = read_file(db());

    auto registry = Registry::open(db());
    ASSERT_FALSE(registry.ok());
    EXPECT_NE(registry.message().find(db().string()), std::string::npos) << registry.message();
    EXPECT_EQ(read_file(db()), before);
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(dir_.path())) {
      files.push_back(entry.path().filename().string());
    }
    // Journal or log files left beside the database by the failed open would appear in this list.
    EXPECT_EQ(files, std::vector<std::string>{"registry.db"});
    // Trying again gives the same answer: nothing was "repaired" in between.
    EXPECT_FALSE(Registry::open(db()).ok());
    EXPECT_EQ(read_file(db()), before);
  }
}

// Root ignores file permissions, so a read-only file would not stop a test running as root.
// Opening the database read-only makes SQLite itself refuse every write, whoever runs it.
TEST_F(RegistryStorageTest, AReadOnlyDatabaseRefusesChangesAndMemoryKeepsTheOldData) {
  {
    // A writable registry has to create and fill the file before it can be opened read-only.
    auto registry = open_or_fail(db());
    ASSERT_NE(registry, nullptr);
    fill(*registry);
  }
  auto registry = open_or_fail(db(), {.access = Access::ReadOnly});
  ASSERT_NE(registry, nullptr);
  const std::string before = dump_all(*registry);
  const KeyId kivo = registry->open_key(hkcu(), u"Software\\Kivo\\KivoPlus").value();

  const Status set = registry->set_value(kivo, u"Name", REG_SZ, sz(u"changed"));
  EXPECT_EQ(set.code(), ERROR_WRITE_PROTECT) << set.message();
  EXPECT_NE(set.message().find("registry.db"), std::string::npos);
  EXPECT_EQ(registry->set_value(kivo, u"New", REG_DWORD, dword(1)).code(), ERROR_WRITE_PROTECT);
  EXPECT_EQ(registry->delete_value(kivo, u"Name").code(), ERROR_WRITE_PROTECT);
  EXPECT_EQ(registry->create_key(kivo, u"NewKey").code(), ERROR_WRITE_PROTECT);
  EXPECT_EQ(registry->delete_key(kivo, u"Profiles").code(), ERROR_WRITE_PROTECT);
  // Importing text goes through the same refusal as the single changes above.
  EXPECT_EQ(registry->import_reg("REGEDIT4\n[HKEY_CURRENT_USER\\X]\n\"a\"=\"b\"\n").code(),
            ERROR_WRITE_PROTECT);
  // The already-open key is still there and still works.
  EXPECT_EQ(registry->create_key(kivo, u"profiles").value().created, false);

  EXPECT_EQ(registry->query_value(kivo, u"Name")->data, sz(u"Kivo Plus"));
  EXPECT_EQ(dump_all(*registry), before);
  // Closes the read-only registry so that the next dump is read from disk and shows that none of
  // the refused changes got there.
  registry.reset();
  auto writable = open_or_fail(db());
  ASSERT_NE(writable, nullptr);
  EXPECT_EQ(dump_all(*writable), before);
}

TEST_F(RegistryStorageTest, AFullDatabaseFailsWithDiskFullAndKeepsWhatWasCommitted) {
  std::vector<std::u16string> written;
  std::u16string refused;
  std::string before_failure;
  {
    // 64 KiB is 65,536 bytes: 43 values of 1,500 bytes are 64,500 and a 44th would pass the limit,
    // so the loop stops long before 1,000.
    auto registry = open_or_fail(db(), {.quota_bytes = 64 * 1024});
    ASSERT_NE(registry, nullptr);
    const KeyId key = registry->create_key(hkcu(), u"Software\\Fill").value().id;
    // A default Status counts as success, which lets the loop start.
    Status status;
    for (int i = 0; i < 1000 && status.ok(); ++i) {
      const std::u16string name = u"v" + kernel::utf8_to_utf16(std::to_string(i)).value();
      status =
          registry->set_value(key, name, REG_BINARY, Bytes(1500, static_cast<std::uint8_t>(i)));
      if (status.ok()) {
        written.push_back(name);
      } else {
        refused = name;
      }
    }
    // Tells a stop caused by the quota from running out of iterations or failing for another
    // reason.
    ASSERT_EQ(status.code(), ERROR_DISK_FULL) << status.message();
    ASSERT_FALSE(written.empty());
    EXPECT_EQ(registry->query_value(key, refused).code(), ERROR_FILE_NOT_FOUND);
    // A bigger replacement of a stored value is refused too and leaves the old data.
    EXPECT_EQ(registry->set_value(key, written.front(), REG_BINARY, Bytes(200000, 1)).code(),
              ERROR_DISK_FULL);
    // The first value was written with i = 0, so its bytes are all zero.
    EXPECT_EQ(registry->query_value(key, written.front())->data, Bytes(1500, 0));
    before_failure = dump_all(*registry);
  }
  auto reopened = open_or_fail(db());
  ASSERT_NE(reopened, nullptr);
  EXPECT_EQ(dump_all(*reopened), before_failure);
  const KeyId key = reopened->open_key(hkcu(), u"Software\\Fill").value();
  // Only successful writes were recorded, so an equal count means the refused value was not
  // stored.
  EXPECT_EQ(reopened->key_info(key)->values, written.size());
}

}  // namespace
}  // namespace ppc::registry
