// Keys and values through the C++ interface: byte-exact data of every type, case rules,
// enumeration order, recursive deletion and path checks. Each test runs against an in-memory
// registry and a file-backed one, which must behave the same.
#include <gtest/gtest.h>

#include "RegistryTestUtil.h"
#include "registry/Registry.h"
#include "kernel/Utf.h"

namespace ppc::registry {
namespace {

using testing::Bytes;
using testing::dword;
using testing::hkcu;
using testing::sz;
using testing::Terminator;

// Runs each test twice, once on an in-memory registry and once on a file-backed one, so a
// difference between the two shows up as one variant failing. SetUp() picks the backing from the
// test parameter, and the tests then work through registry_ without knowing which they got.
// create(), subkeys() and value_names() wrap the calls that most tests need and record a failure
// themselves when a call ends in an unexpected way.
enum class Backing { Memory, File };

class RegistryValuesTest : public ::testing::TestWithParam<Backing> {
 protected:
  void SetUp() override {
    if (GetParam() == Backing::Memory) {
      registry_ = Registry::in_memory();
    } else {
      registry_ = testing::open_or_fail(dir_.file("registry.db"));
      // A fatal failure in SetUp() keeps the test body from running, so the tests can use
      // registry_ without checking it.
      ASSERT_NE(registry_, nullptr);
    }
  }

  // ASSERT macros need a void function, so a failure is recorded with EXPECT and an empty KeyId is
  // returned. A key that already exists is not a failure; its id comes back.
  KeyId create(std::u16string_view path, KeyId base = hkcu()) {
    auto key = registry_->create_key(base, path);
    EXPECT_TRUE(key.ok()) << key.message();
    return key.ok() ? key->id : KeyId{};
  }

  // Asks for index 0, 1, 2 and so on until the registry refuses one. Any ending other than
  // ERROR_NO_MORE_ITEMS is a test failure, so an error halfway cannot pass for a short list.
  std::vector<std::u16string> subkeys(KeyId key) {
    std::vector<std::u16string> names;
    for (std::size_t i = 0;; ++i) {
      auto name = registry_->subkey_at(key, i);
      if (!name.ok()) {
        EXPECT_EQ(name.code(), ERROR_NO_MORE_ITEMS);
        return names;
      }
      names.push_back(*name);
    }
  }

  std::vector<std::u16string> value_names(KeyId key) {
    std::vector<std::u16string> names;
    for (std::size_t i = 0;; ++i) {
      auto value = registry_->value_at(key, i);
      if (!value.ok()) {
        EXPECT_EQ(value.code(), ERROR_NO_MORE_ITEMS);
        return names;
      }
      names.push_back(value->name);
    }
  }

  // Declared before registry_ and therefore destroyed after it, so the database is closed before
  // its folder is removed.
  testing::TempDir dir_;
  std::unique_ptr<Registry> registry_;
};

// The label is also the name the value is stored under, so labels must differ.
struct StoredValue {
  const char* label;
  DWORD type;
  Bytes data;
};

TEST_P(RegistryValuesTest, DataComesBackByteForByteWithItsType) {
  // Sizes need not fit the type: a REG_SZ of three bytes, a REG_DWORD of two and an unknown type
  // are all accepted. The multi sz counts 9 units (3+1+3+1+1) with both closing nuls, so sz() must
  // not add another.
  const StoredValue cases[] = {
      {"sz with terminator", REG_SZ, sz(u"Kivo Plus")},
      {"sz without terminator", REG_SZ, sz(u"Kivo", Terminator::Omitted)},
      {"sz of odd length", REG_SZ, {0x41, 0x00, 0x42}},
      {"sz with embedded nul", REG_SZ, sz(std::u16string(u"a\0b", 3))},
      {"empty sz", REG_SZ, {}},
      {"expand sz", REG_EXPAND_SZ, sz(u"%windir%\\Rings")},
      {"binary with zeros", REG_BINARY, {0x00, 0x00, 0x7F, 0x00, 0xFF, 0x00}},
      {"dword", REG_DWORD, dword(0xDEADBEEF)},
      {"short dword", REG_DWORD, {0x01, 0x02}},
      {"multi sz", REG_MULTI_SZ, sz(std::u16string(u"one\0two\0\0", 9), Terminator::Omitted)},
      {"none", REG_NONE, {}},
      {"unknown type", 0x1234, {0x01}},
  };
  const KeyId key = create(u"Software\\Kivo");
  for (const StoredValue& c : cases) {
    const std::u16string name = kernel::utf8_to_utf16(c.label).value();
    ASSERT_TRUE(registry_->set_value(key, name, c.type, c.data).ok()) << c.label;
  }
  // Reading starts only after everything is written, so a write that disturbs an earlier value is
  // caught.
  for (const StoredValue& c : cases) {
    auto value = registry_->query_value(key, kernel::utf8_to_utf16(c.label).value());
    ASSERT_TRUE(value.ok()) << c.label;
    EXPECT_EQ(value->type, c.type) << c.label;
    EXPECT_EQ(value->data, c.data) << c.label;
  }
}

TEST_P(RegistryValuesTest, NamesAreFoundInAnyCaseAndKeepTheirFirstSpelling) {
  const KeyId kivo = create(u"Software\\Kivo");
  auto opened = registry_->open_key(hkcu(), u"software\\KIVO");
  ASSERT_TRUE(opened.ok());
  EXPECT_EQ(*opened, kivo);

  // Only the last part is new. The existing keys keep the spelling they were created with, as the
  // full path below shows.
  auto again = registry_->create_key(hkcu(), u"SOFTWARE\\kivo\\Äpfel");
  ASSERT_TRUE(again.ok());
  EXPECT_TRUE(again->created);
  EXPECT_EQ(*registry_->path_of(again->id), u"HKEY_CURRENT_USER\\Software\\Kivo\\Äpfel");
  // Case is ignored beyond ASCII as well: ä finds Ä.
  EXPECT_EQ(*registry_->open_key(kivo, u"äPFEL"), again->id);

  ASSERT_TRUE(registry_->set_value(kivo, u"Volume", REG_DWORD, dword(1)).ok());
  ASSERT_TRUE(registry_->set_value(kivo, u"Ring", REG_DWORD, dword(2)).ok());
  ASSERT_TRUE(registry_->set_value(kivo, u"VOLUME", REG_SZ, sz(u"loud")).ok());
  // Overwriting through another spelling changes the data, not the name or the position.
  EXPECT_EQ(value_names(kivo), (std::vector<std::u16string>{u"Volume", u"Ring"}));
  auto volume = registry_->query_value(kivo, u"volume");
  ASSERT_TRUE(volume.ok());
  // Overwriting replaces the type along with the data, here REG_DWORD by REG_SZ.
  EXPECT_EQ(volume->type, DWORD{REG_SZ});
  EXPECT_EQ(volume->data, sz(u"loud"));
}

TEST_P(RegistryValuesTest, EnumerationFollowsInsertionOrder) {
  const KeyId key = create(u"Software\\Order");
  for (const char16_t* name : {u"zeta", u"Alpha", u"mid"}) create(name, key);
  for (const char16_t* name : {u"b", u"C", u"a"}) {
    ASSERT_TRUE(registry_->set_value(key, name, REG_DWORD, dword(0)).ok());
  }
  // Deleting forgets both position and spelling: zeta, Alpha, mid becomes zeta, mid, and the new
  // alpha goes last. The values b, C, a likewise end as b, a, c.
  ASSERT_TRUE(registry_->delete_key(key, u"Alpha").ok());
  ASSERT_TRUE(registry_->delete_value(key, u"C").ok());
  create(u"alpha", key);
  ASSERT_TRUE(registry_->set_value(key, u"c", REG_DWORD, dword(0)).ok());

  EXPECT_EQ(subkeys(key), (std::vector<std::u16string>{u"zeta", u"mid", u"alpha"}));
  EXPECT_EQ(value_names(key), (std::vector<std::u16string>{u"b", u"a", u"c"}));
}

TEST_P(RegistryValuesTest, DeletingAKeyRemovesItsSubtreeAndRetiresItsIds) {
  const KeyId top = create(u"Software\\Doomed");
  // Inner is created on the way, which gives the deletion three levels to remove.
  const KeyId deep = create(u"Software\\Doomed\\Inner\\Deepest");
  ASSERT_TRUE(registry_->set_value(deep, u"v", REG_SZ, sz(u"x")).ok());
  ASSERT_TRUE(registry_->set_value(top, u"w", REG_SZ, sz(u"y")).ok());
  const KeyId survivor = create(u"Software\\Survivor");

  ASSERT_TRUE(registry_->delete_key(hkcu(), u"software\\doomed").ok());

  EXPECT_EQ(registry_->open_key(hkcu(), u"Software\\Doomed").code(), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(registry_->open_key(hkcu(), u"Software\\Doomed\\Inner").code(), ERROR_FILE_NOT_FOUND);
  // An id held from before the deletion reports ERROR_KEY_DELETED, whereas a lookup by path
  // reports ERROR_FILE_NOT_FOUND. This covers keys deep in the subtree, not just the one named.
  EXPECT_EQ(registry_->query_value(deep, u"v").code(), ERROR_KEY_DELETED);
  EXPECT_EQ(registry_->set_value(top, u"w", REG_SZ, sz(u"z")).code(), ERROR_KEY_DELETED);
  // A missing value, not a deleted key, is reported, so the neighbour's id still works.
  EXPECT_TRUE(registry_->query_value(survivor, u"missing").code() == ERROR_FILE_NOT_FOUND);

  // A key created again under the old name is a new, empty key.
  const KeyId reborn = create(u"Software\\Doomed");
  // If ids were reused, a holder of the old id would silently reach the new key.
  EXPECT_NE(reborn, top);
  EXPECT_EQ(registry_->query_value(reborn, u"w").code(), ERROR_FILE_NOT_FOUND);
  EXPECT_TRUE(subkeys(reborn).empty());
}

TEST_P(RegistryValuesTest, MissingThingsAndBadPathsAreReported) {
  const KeyId key = create(u"Software\\Kivo");
  EXPECT_EQ(registry_->open_key(hkcu(), u"Software\\Nope").code(), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(registry_->query_value(key, u"Nope").code(), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(registry_->delete_value(key, u"Nope").code(), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(registry_->delete_key(hkcu(), u"Software\\Nope").code(), ERROR_FILE_NOT_FOUND);
  // An empty path means the base key itself, here a root, which cannot be deleted.
  EXPECT_EQ(registry_->delete_key(hkcu(), u"").code(), ERROR_ACCESS_DENIED);
  EXPECT_EQ(registry_->create_key(hkcu(), u"\\Software").code(), ERROR_BAD_PATHNAME);
  EXPECT_EQ(registry_->create_key(hkcu(), u"Software\\\\Kivo").code(), ERROR_BAD_PATHNAME);
  // One over the limit: 256 characters are refused, while the 255 at the end of this test are
  // accepted.
  EXPECT_EQ(registry_->create_key(hkcu(), std::u16string(256, u'k')).code(),
            ERROR_INVALID_PARAMETER);
  EXPECT_EQ(registry_->set_value(key, std::u16string(16384, u'v'), REG_NONE, {}).code(),
            ERROR_INVALID_PARAMETER);
  // An id that was never given out is an invalid handle, unlike the id of a deleted key.
  EXPECT_EQ(registry_->query_value(KeyId{999999}, u"").code(), ERROR_INVALID_HANDLE);

  // A single backslash at the end is tolerated, unlike a leading or doubled one.
  auto trailing = registry_->open_key(hkcu(), u"Software\\Kivo\\");
  ASSERT_TRUE(trailing.ok());
  EXPECT_EQ(*trailing, key);
  EXPECT_TRUE(create(std::u16string(255, u'k'), key) != KeyId{});
}

TEST_P(RegistryValuesTest, DefaultValueAndKeyInfo) {
  const KeyId key = create(u"Software\\Info");
  create(u"Short", key);
  create(u"AMuchLongerName", key);
  ASSERT_TRUE(registry_->set_value(key, u"", REG_SZ, sz(u"default")).ok());
  ASSERT_TRUE(registry_->set_value(key, u"Seven77", REG_BINARY, Bytes(600, 0xAB)).ok());

  auto def = registry_->query_value(key, u"");
  ASSERT_TRUE(def.ok());
  EXPECT_EQ(def->data, sz(u"default"));

  auto info = registry_->key_info(key);
  ASSERT_TRUE(info.ok());
  EXPECT_EQ(info->subkeys, 2u);
  EXPECT_EQ(info->values, 2u);
  // Maximums count characters without a terminator: AMuchLongerName has 15 and Seven77 has 7. The
  // largest data is 600 bytes, against 16 for the default value, which counts as one of the two
  // values.
  EXPECT_EQ(info->max_subkey_name, 15u);
  EXPECT_EQ(info->max_value_name, 7u);
  EXPECT_EQ(info->max_value_size, 600u);
}

// Without this the parameterized tests would have no parameters to run with. The lambda ends each
// test's name in Memory or File, so a report shows which backing failed.
INSTANTIATE_TEST_SUITE_P(Backings, RegistryValuesTest,
                         ::testing::Values(Backing::Memory, Backing::File), [](const auto& info) {
                           return info.param == Backing::Memory ? "Memory" : "File";
                         });

}  // namespace
}  // namespace ppc::registry
