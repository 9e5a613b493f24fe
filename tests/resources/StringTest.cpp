// String tables: the table HKCU\MUI CurLang selects, the neutral table behind the 1028 one,
// escapes and characters beyond the basic plane as written in the source, and LoadStringW's
// buffer rules.
#include <string>

#include "resources/ResourceTestSupport.h"

namespace {

using ppc::test::make_device;
using ppc::test::set_ui_language;
using ppc::test::with_resource_library;

// Checks which string LoadStringW finds for each user-interface language and how it fills the
// caller's buffer. Tests about content go through this helper, which builds its result from the
// returned length, so a string that is not found reads as empty text. Tests about the buffer rules
// call LoadStringW directly. The language comes from CurLang in the simulated registry, set before
// the process starts or, in one test, between two calls.
std::u16string load(HINSTANCE library, UINT id, int* length = nullptr) {
  WCHAR buffer[260];
  const int n = LoadStringW(library, id, buffer, 260);
  if (length) *length = n;
  return std::u16string(buffer, static_cast<std::size_t>(n));
}

// `cur_lang` without a value means that CurLang is absent from the registry. An empty `games`
// means that the string must not be found for that language.
struct LanguageCase {
  const char* name;
  std::optional<DWORD> cur_lang;
  std::u16string network_error;
  // Strings 1 and 2 exist only in the 1028 table.
  std::u16string games;
};

// The neutral text, expected whenever the 1028 table is not selected.
const std::u16string kNetworkError =
    u"Unable to access the network. Try divert call later, or disconnect data connection and "
    u"try again.";

void PrintTo(const LanguageCase& c, std::ostream* out) { *out << c.name; }

class StringTables : public testing::TestWithParam<LanguageCase> {};

TEST_P(StringTables, LanguageSelectsTheTableAndTheNeutralOneFillsGaps) {
  const LanguageCase& c = GetParam();
  auto device = make_device();
  set_ui_language(*device, c.cur_lang);
  with_resource_library(*device, [&](HINSTANCE library) {
    EXPECT_EQ(load(library, kStringNetworkError), c.network_error);
    EXPECT_EQ(load(library, kStringGames), c.games);
    // Only presence is compared for this string: it must be found exactly when `games` is.
    EXPECT_EQ(load(library, kStringExplorerLink).empty(), c.games.empty());
    // Only in the neutral table: every language finds it.
    EXPECT_EQ(load(library, kStringTitle), u"Kivo Plus for Mobra");
  });
}

// 1028 is the only language here with a table of its own. 1033, 1041 and an absent value all end
// at the neutral table, so they share the same expectations.
INSTANTIATE_TEST_SUITE_P(Languages, StringTables,
                         testing::Values(LanguageCase{"Chinese", 1028, u"無法存取網路。", u"遊戲"},
                                         LanguageCase{"English", 1033, kNetworkError, u""},
                                         LanguageCase{"Missing", std::nullopt, kNetworkError, u""},
                                         LanguageCase{"OtherLanguage", 1041, kNetworkError, u""}),
                         [](const testing::TestParamInfo<LanguageCase>& info) {
                           return info.param.name;
                         });

TEST(StringResources, ACurLangThatIsNoDwordCountsAsMissing) {
  auto device = make_device();
  auto& registry = device->registry();
  auto key =
      registry.create_key(ppc::registry::Registry::root(ppc::registry::Root::CurrentUser), u"MUI");
  ASSERT_TRUE(key.ok());
  // "1028" as UTF-16 text with its terminator. The digits name a language that has a table, so
  // only the REG_SZ type can make the value count as missing.
  const std::uint8_t text[] = {'1', 0, '0', 0, '2', 0, '8', 0, 0, 0};
  ASSERT_TRUE(registry.set_value(key->id, u"CurLang", REG_SZ, text).ok());
  with_resource_library(*device, [&](HINSTANCE library) {
    EXPECT_EQ(load(library, kStringNetworkError), kNetworkError);
  });
}

TEST(StringResources, TheLanguageIsReadAtEachCall) {
  auto device = make_device();
  with_resource_library(*device, [&](HINSTANCE library) {
    // No CurLang is set yet, so the lookup ends at the neutral table, which lacks this string. The
    // same process and the same library handle then find it once the value is written.
    EXPECT_EQ(load(library, kStringGames), u"");
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"MUI", 0, nullptr, 0, 0, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    const DWORD chinese = 1028;
    ASSERT_EQ(
        RegSetValueExW(key, u"CurLang", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&chinese), 4),
        ERROR_SUCCESS);
    RegCloseKey(key);
    EXPECT_EQ(load(library, kStringGames), u"遊戲");
  });
}

TEST(StringResources, EscapesAndSupplementaryCharactersAsWritten) {
  auto device = make_device();
  with_resource_library(*device, [&](HINSTANCE library) {
    EXPECT_EQ(load(library, kStringEscapes), u"Tab\there \"quoted\" back\\slash\nline two");
    // \x6F22\x5B57 are two UTF-16 units; the emoji is UTF-8 in the source, a surrogate pair
    // here.
    EXPECT_EQ(load(library, kStringHexEscape), u"\u6F22\u5B57 and \U0001F600");
    // Starts at -1 so that the 0 checked below must have come from the call.
    int length = -1;
    EXPECT_EQ(load(library, kStringEmpty, &length), u"");
    EXPECT_EQ(length, 0);
  });
}

TEST(StringResources, AMissingIdReturnsZeroAndAnEmptyBuffer) {
  auto device = make_device();
  with_resource_library(*device, [&](HINSTANCE library) {
    // Filled beforehand, so the terminator found at index 0 afterwards was written by the failed
    // call.
    WCHAR buffer[8] = {u'x', u'x', 0};
    SetLastError(0);
    EXPECT_EQ(LoadStringW(library, 4321, buffer, 8), 0);
    EXPECT_EQ(GetLastError(), ERROR_RESOURCE_NAME_NOT_FOUND);
    EXPECT_EQ(buffer[0], u'\0');
    // The low 16 bits alone would name the title string. The id must not be cut down to them, or
    // this call would find it.
    EXPECT_EQ(LoadStringW(library, 0x10000 + kStringTitle, buffer, 8), 0);
  });
}

TEST(StringResources, TruncatesToTheBufferWithATerminator) {
  auto device = make_device();
  with_resource_library(*device, [&](HINSTANCE library) {
    WCHAR buffer[8];
    // The marker shows which units were written. With size 5 the call stores four characters and a
    // terminator at index 4, so index 5 must still be '#'.
    std::fill(std::begin(buffer), std::end(buffer), u'#');
    EXPECT_EQ(LoadStringW(library, kStringTitle, buffer, 5), 4);
    EXPECT_EQ(std::u16string(buffer), u"Kivo");
    EXPECT_EQ(buffer[5], u'#') << "wrote past the buffer size it was given";
    // A size of 1 has room for the terminator only, so no characters are copied and the result is
    // 0.
    EXPECT_EQ(LoadStringW(library, kStringTitle, buffer, 1), 0);
    EXPECT_EQ(buffer[0], u'\0');
  });
}

TEST(StringResources, ZeroSizeGivesAPointerToTheReadOnlyString) {
  auto device = make_device();
  with_resource_library(*device, [&](HINSTANCE library) {
    LPCWSTR text = nullptr;
    // With size 0 the buffer argument is taken as the address of a pointer, hence the cast. The
    // result is the length of the whole string without its terminator: 19 for "Kivo Plus for
    // Mobra".
    const int n = LoadStringW(library, kStringTitle, reinterpret_cast<LPWSTR>(&text), 0);
    ASSERT_EQ(n, 19);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(std::u16string(text, 19), u"Kivo Plus for Mobra");
    // The compiler ends every string with a terminator outside its size.
    EXPECT_EQ(text[19], u'\0');
    // The same pointer each time: it is the module's own data, not a copy.
    LPCWSTR again = nullptr;
    LoadStringW(library, kStringTitle, reinterpret_cast<LPWSTR>(&again), 0);
    EXPECT_EQ(again, text);
  });
}

}  // namespace
