// The handset's code pages as programs convert with them.
#include <gtest/gtest.h>

#include <string>

#include "ppc/codepages.h"
#include "ppc/kernel.h"
#include "support/TestDevice.h"

namespace {

TEST(CodePages, AnsiIsWindows1252WithADefaultCharacterForTheRest) {
  auto device = ppc::test::make_device();
  // The body returns a DWORD, so it checks with EXPECT_ macros: a fatal ASSERT_ does a bare
  // return, which does not compile here.
  ppc::test::run_in_process(*device, [] {
    char out[16] = {};
    // A source length of -1 takes the terminating zero along, so three characters come to 4 bytes.
    BOOL used = FALSE;
    // é is in the page, € is at 0x80, 中 is not in it.
    EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, u"é€中", -1, out, sizeof out, nullptr, &used), 4);
    EXPECT_EQ(std::string(out), "\xE9\x80?");
    EXPECT_TRUE(used);
    // An output size of 0 only asks for the room needed; with an explicit length of 3 no
    // terminator is counted.
    EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, u"abc", 3, nullptr, 0, nullptr, nullptr), 3);
    EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, u"abc", -1, out, 3, nullptr, nullptr), 0)
        << "no room for the terminator";
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));

    WCHAR wide[8] = {};
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "\x80\xE9", 2, wide, 8), 2);
    EXPECT_EQ(std::u16string(wide, 2), u"€é");
    return DWORD{0};
  });
}

TEST(CodePages, Utf8IsStrictBothWays) {
  auto device = ppc::test::make_device();
  ppc::test::run_in_process(*device, [] {
    char out[16] = {};
    // The surrogate pair becomes 4 bytes, and the terminator makes 5.
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"\U0001F600", -1, out, sizeof out, nullptr, nullptr),
              5);
    EXPECT_EQ(std::string(out), "\xF0\x9F\x98\x80");
    WCHAR wide[8] = {};
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "\xC3\xA9", 2, wide, 8), 1);
    EXPECT_EQ(wide[0], u'é');
    // A truncated sequence fails the whole call even with flags of 0, rather than turning into a
    // replacement character.
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "\xC3", 1, wide, 8), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_UNICODE_TRANSLATION));
    return DWORD{0};
  });
}

}  // namespace
