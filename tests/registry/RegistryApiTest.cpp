// The Reg* C API over a registry installed with set_test_registry(): handles, dispositions,
// the buffer-size rules of queries and enumerations, and handles of deleted keys.
#include <gtest/gtest.h>

#include <cstring>

#include "RegistryTestUtil.h"
#include "ppc/registry.h"
#include "registry/Registry.h"

namespace ppc::registry {
namespace {

using testing::Bytes;
using testing::dword;
using testing::sz;
using testing::Terminator;

// Gives each test its own empty in-memory registry and makes it the one the C API works on. The
// API gets a raw pointer while the fixture keeps ownership: the member is built before SetUp()
// runs and destroyed after TearDown() has withdrawn the pointer, so the API is not left with a
// dangling one.
class RegistryApiTest : public ::testing::Test {
 protected:
  void SetUp() override { set_test_registry(registry_.get()); }
  void TearDown() override { set_test_registry(nullptr); }

  // Returns an open handle that the caller has to close. The check is an EXPECT because a fatal
  // assertion cannot be used in a function that returns a value; after a failure the test goes on
  // with whatever is in the handle, which starts as null.
  HKEY create(HKEY base, const char16_t* path, DWORD* disposition = nullptr) {
    HKEY key = nullptr;
    EXPECT_EQ(
        RegCreateKeyExW(base, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, disposition),
        LONG{ERROR_SUCCESS});
    return key;
  }

  LONG set(HKEY key, const char16_t* name, DWORD type, const Bytes& data) {
    return RegSetValueExW(key, name, 0, type, data.data(), static_cast<DWORD>(data.size()));
  }

  std::unique_ptr<Registry> registry_ = Registry::in_memory();
};

TEST_F(RegistryApiTest, CreateReportsDispositionAndOpenFindsKeysInAnyCase) {
  DWORD disposition = 0;
  // One call creates the missing keys along the path; the disposition describes the last of them.
  HKEY created = create(HKEY_CURRENT_USER, u"Software\\Kivo\\KivoPlus", &disposition);
  EXPECT_EQ(disposition, DWORD{REG_CREATED_NEW_KEY});
  // Opening an existing key still yields a new handle, so each successful create or open needs its
  // own close, as the loop at the end does.
  HKEY again = create(HKEY_CURRENT_USER, u"SOFTWARE\\kivo\\kivoplus", &disposition);
  EXPECT_EQ(disposition, DWORD{REG_OPENED_EXISTING_KEY});
  EXPECT_NE(created, again);

  HKEY opened = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"software\\KIVO\\KivoPlus", 0, KEY_READ, &opened),
            LONG{ERROR_SUCCESS});
  HKEY same = nullptr;
  // A null and an empty subkey both mean the base key itself, again through a separate handle.
  ASSERT_EQ(RegOpenKeyExW(opened, nullptr, 0, KEY_READ, &same), LONG{ERROR_SUCCESS});
  HKEY same_empty = nullptr;
  ASSERT_EQ(RegOpenKeyExW(opened, u"", 0, KEY_READ, &same_empty), LONG{ERROR_SUCCESS});

  // All of them name one key: a value written through one is read through the others.
  ASSERT_EQ(set(created, u"Volume", REG_DWORD, dword(3)), LONG{ERROR_SUCCESS});
  for (HKEY key : {again, opened, same, same_empty}) {
    DWORD value = 0;
    DWORD size = sizeof value;
    EXPECT_EQ(
        RegQueryValueExW(key, u"VOLUME", nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &size),
        LONG{ERROR_SUCCESS});
    EXPECT_EQ(value, 3u);
  }

  // Starts as a non-null value so that the later check proves that a failed open clears the
  // output.
  HKEY missing = reinterpret_cast<HKEY>(std::uintptr_t{1});
  EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Nope", 0, KEY_READ, &missing),
            LONG{ERROR_FILE_NOT_FOUND});
  EXPECT_EQ(missing, nullptr);
  EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software", 0, KEY_READ, nullptr),
            LONG{ERROR_INVALID_PARAMETER});
  for (HKEY key : {created, again, opened, same, same_empty}) {
    EXPECT_EQ(RegCloseKey(key), LONG{ERROR_SUCCESS});
  }
}

TEST_F(RegistryApiTest, QueryReportsTheSizeNeededAndWritesNothingWhenTheBufferIsShort) {
  HKEY key = create(HKEY_LOCAL_MACHINE, u"Software\\Big");
  Bytes big(600);
  // The product is cut to eight bits, for example 37 * 7 = 259 is stored as 3. The varying bytes
  // reveal a shifted or partly copied result, which a constant fill would hide.
  for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<std::uint8_t>(i * 7);
  ASSERT_EQ(set(key, u"Blob", REG_BINARY, big), LONG{ERROR_SUCCESS});

  // The fill byte is a marker: any partial copy into the short buffer would disturb it.
  Bytes buffer(512, 0xEE);
  DWORD size = static_cast<DWORD>(buffer.size());
  DWORD type = 0;
  EXPECT_EQ(RegQueryValueExW(key, u"Blob", nullptr, &type, buffer.data(), &size),
            LONG{ERROR_MORE_DATA});
  // The size goes in as the capacity, 512, and comes out as the need, 600, so a caller can enlarge
  // the buffer and retry.
  EXPECT_EQ(size, 600u);
  EXPECT_EQ(buffer, Bytes(512, 0xEE));

  size = 0;
  type = 0;
  // Without a data pointer the call is a size query and succeeds even though the given size is 0.
  EXPECT_EQ(RegQueryValueExW(key, u"Blob", nullptr, &type, nullptr, &size), LONG{ERROR_SUCCESS});
  EXPECT_EQ(size, 600u);
  EXPECT_EQ(type, DWORD{REG_BINARY});

  // A buffer of exactly the needed size is enough.
  buffer.assign(600, 0);
  size = 600;
  EXPECT_EQ(RegQueryValueExW(key, u"Blob", nullptr, nullptr, buffer.data(), &size),
            LONG{ERROR_SUCCESS});
  EXPECT_EQ(buffer, big);
  // With a buffer but no size pointer the capacity is unknown, so the call is refused.
  EXPECT_EQ(RegQueryValueExW(key, u"Blob", nullptr, nullptr, buffer.data(), nullptr),
            LONG{ERROR_INVALID_PARAMETER});
  EXPECT_EQ(RegQueryValueExW(key, u"Nope", nullptr, nullptr, nullptr, &size),
            LONG{ERROR_FILE_NOT_FOUND});
  RegCloseKey(key);
}

TEST_F(RegistryApiTest, SetStoresExactlyTheBytesGiven) {
  HKEY key = create(HKEY_CURRENT_USER, u"Software\\Exact");
  // Eight bytes of "Kivo" without the terminator: the stored length is what the caller said.
  const Bytes unterminated = sz(u"Kivo", Terminator::Omitted);
  ASSERT_EQ(set(key, u"Name", REG_SZ, unterminated), LONG{ERROR_SUCCESS});
  // A null name means the default value, and null data is accepted because the length is 0. The
  // next call pairs null data with a length of 5 and must be refused.
  ASSERT_EQ(RegSetValueExW(key, nullptr, 0, REG_SZ, nullptr, 0), LONG{ERROR_SUCCESS});
  EXPECT_EQ(RegSetValueExW(key, u"Bad", 0, REG_BINARY, nullptr, 5), LONG{ERROR_INVALID_PARAMETER});

  Bytes buffer(64, 0xEE);
  DWORD size = 64;
  DWORD type = 0;
  ASSERT_EQ(RegQueryValueExW(key, u"name", nullptr, &type, buffer.data(), &size),
            LONG{ERROR_SUCCESS});
  EXPECT_EQ(size, 8u);
  EXPECT_EQ(Bytes(buffer.begin(), buffer.begin() + size), unterminated);
  EXPECT_EQ(buffer[8], 0xEE);  // nothing written past the stored bytes

  size = 64;
  // The empty name reaches the value stored under the null name. The size drops from 64 to 0,
  // which shows that an empty value exists and differs from a missing one.
  ASSERT_EQ(RegQueryValueExW(key, u"", nullptr, &type, buffer.data(), &size), LONG{ERROR_SUCCESS});
  EXPECT_EQ(size, 0u);

  ASSERT_EQ(RegDeleteValueW(key, u"NAME"), LONG{ERROR_SUCCESS});
  EXPECT_EQ(RegDeleteValueW(key, u"Name"), LONG{ERROR_FILE_NOT_FOUND});
  RegCloseKey(key);
}

TEST_F(RegistryApiTest, EnumerationAndKeyInfo) {
  HKEY key = create(HKEY_CURRENT_USER, u"Software\\Enum");
  // The names are deliberately out of alphabetical order, since enumeration has to follow creation
  // order.
  for (const char16_t* name : {u"Second", u"First", u"ThirdLongest"}) {
    RegCloseKey(create(key, name));
  }
  ASSERT_EQ(set(key, u"b", REG_DWORD, dword(1)), LONG{ERROR_SUCCESS});
  ASSERT_EQ(set(key, u"alpha", REG_SZ, sz(u"xyz")), LONG{ERROR_SUCCESS});

  WCHAR name[32];
  DWORD cch = 6;  // "Second" needs 7 with its terminator
  EXPECT_EQ(RegEnumKeyExW(key, 0, name, &cch, nullptr, nullptr, nullptr, nullptr),
            LONG{ERROR_MORE_DATA});
  const char16_t* expected[] = {u"Second", u"First", u"ThirdLongest"};
  for (DWORD i = 0; i < 3; ++i) {
    // The length is both input and output: the capacity including the terminator goes in, the
    // length without it comes out. It must be reset before each call, or "First" would leave only
    // 5 for the next, longer name.
    cch = 32;
    WCHAR cls[4] = {u'x'};
    DWORD cch_class = 4;
    FILETIME written{1, 1};
    ASSERT_EQ(RegEnumKeyExW(key, i, name, &cch, nullptr, cls, &cch_class, &written),
              LONG{ERROR_SUCCESS});
    EXPECT_EQ(std::u16string(name), expected[i]);
    EXPECT_EQ(cch, std::char_traits<char16_t>::length(expected[i]));
    EXPECT_EQ(cch_class, 0u);
  }
  cch = 32;
  // The first index past the end, equal to the number of subkeys, is how a caller's loop learns to
  // stop.
  EXPECT_EQ(RegEnumKeyExW(key, 3, name, &cch, nullptr, nullptr, nullptr, nullptr),
            LONG{ERROR_NO_MORE_ITEMS});

  BYTE data[16];
  // Index 1 is "alpha", the second value set. Its data is three characters and a terminator, 8
  // bytes, so 4 is too small although the name fits.
  DWORD size = 4;
  DWORD type = 0;
  cch = 32;
  EXPECT_EQ(RegEnumValueW(key, 1, name, &cch, nullptr, &type, data, &size), LONG{ERROR_MORE_DATA});
  EXPECT_EQ(size, 8u);
  size = sizeof data;
  // Reset because the call before may have changed it.
  cch = 32;
  ASSERT_EQ(RegEnumValueW(key, 1, name, &cch, nullptr, &type, data, &size), LONG{ERROR_SUCCESS});
  EXPECT_EQ(std::u16string(name), u"alpha");
  EXPECT_EQ(cch, 5u);
  EXPECT_EQ(type, DWORD{REG_SZ});
  EXPECT_EQ(Bytes(data, data + size), sz(u"xyz"));
  cch = 32;
  EXPECT_EQ(RegEnumValueW(key, 2, name, &cch, nullptr, nullptr, nullptr, nullptr),
            LONG{ERROR_NO_MORE_ITEMS});

  DWORD subkeys = 0, max_subkey = 0, values = 0, max_name = 0, max_data = 0;
  ASSERT_EQ(RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, &subkeys, &max_subkey, nullptr,
                             &values, &max_name, &max_data, nullptr, nullptr),
            LONG{ERROR_SUCCESS});
  EXPECT_EQ(subkeys, 3u);
  // Name lengths leave out the terminator: "ThirdLongest" is 12 and "alpha" is 5, so a caller must
  // add one when sizing a buffer. The largest data size is in bytes and includes the stored
  // terminator, hence 8.
  EXPECT_EQ(max_subkey, 12u);
  EXPECT_EQ(values, 2u);
  EXPECT_EQ(max_name, 5u);
  EXPECT_EQ(max_data, 8u);
  RegCloseKey(key);
}

TEST_F(RegistryApiTest, HandlesOfADeletedKeyReportKeyDeletedUntilClosed) {
  HKEY top = create(HKEY_CURRENT_USER, u"Software\\Doomed");
  HKEY inner = create(top, u"Inner\\Deeper");
  ASSERT_EQ(set(inner, u"v", REG_DWORD, dword(1)), LONG{ERROR_SUCCESS});

  EXPECT_EQ(RegDeleteKeyW(HKEY_CURRENT_USER, nullptr), LONG{ERROR_INVALID_PARAMETER});
  // A single call removes the whole tree, so the handle to the inner key is affected as well as
  // the one to the top.
  ASSERT_EQ(RegDeleteKeyW(HKEY_CURRENT_USER, u"software\\doomed"), LONG{ERROR_SUCCESS});

  DWORD size = 0;
  EXPECT_EQ(RegQueryValueExW(inner, u"v", nullptr, nullptr, nullptr, &size),
            LONG{ERROR_KEY_DELETED});
  EXPECT_EQ(set(top, u"v", REG_DWORD, dword(2)), LONG{ERROR_KEY_DELETED});
  HKEY child = nullptr;
  // A deleted key cannot be brought back by creating something under its old handle.
  EXPECT_EQ(RegCreateKeyExW(top, u"New", 0, nullptr, 0, 0, nullptr, &child, nullptr),
            LONG{ERROR_KEY_DELETED});
  // Opening by path starts from a live root, so the key is simply not found; "key deleted" is only
  // for handles that were open at the time.
  EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Doomed", 0, 0, &child),
            LONG{ERROR_FILE_NOT_FOUND});

  // The handle itself is still valid and has to be closed once; the second close finds it gone.
  EXPECT_EQ(RegCloseKey(inner), LONG{ERROR_SUCCESS});
  EXPECT_EQ(RegCloseKey(inner), LONG{ERROR_INVALID_HANDLE});
  EXPECT_EQ(RegCloseKey(top), LONG{ERROR_SUCCESS});
  // Closing a predefined root succeeds without ending its use: the last call of this test still
  // works with it.
  EXPECT_EQ(RegCloseKey(HKEY_CURRENT_USER), LONG{ERROR_SUCCESS});
  HKEY bogus = reinterpret_cast<HKEY>(std::uintptr_t{0x12345678});
  EXPECT_EQ(set(bogus, u"v", REG_DWORD, dword(1)), LONG{ERROR_INVALID_HANDLE});
  // An empty name means the base key itself, here a root, which may not be deleted. A null name
  // was an invalid parameter above.
  EXPECT_EQ(RegDeleteKeyW(HKEY_CURRENT_USER, u""), LONG{ERROR_ACCESS_DENIED});
}

// Does not use the fixture, whose registry lives in memory, because the data has to be found again
// in a file.
TEST(RegistryApiFile, FlushSucceedsAndTheDataIsInTheFile) {
  testing::TempDir dir;
  {
    auto registry = testing::open_or_fail(dir.file("registry.db"));
    ASSERT_NE(registry, nullptr);
    set_test_registry(registry.get());
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"Software\\Flush", 0, nullptr, 0, 0, nullptr,
                              &key, nullptr),
              LONG{ERROR_SUCCESS});
    const Bytes data = dword(42);
    ASSERT_EQ(RegSetValueExW(key, u"Answer", 0, REG_DWORD, data.data(), 4), LONG{ERROR_SUCCESS});
    EXPECT_EQ(RegFlushKey(key), LONG{ERROR_SUCCESS});
    RegCloseKey(key);
    // Withdraws the pointer before the end of the scope destroys the registry and closes its file.
    set_test_registry(nullptr);
  }
  auto reopened = testing::open_or_fail(dir.file("registry.db"));
  ASSERT_NE(reopened, nullptr);
  const KeyId key = reopened->open_key(testing::hkcu(), u"Software\\Flush").value();
  EXPECT_EQ(reopened->query_value(key, u"Answer")->data, dword(42));
}

}  // namespace
}  // namespace ppc::registry
