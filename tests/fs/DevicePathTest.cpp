/*
 * Checks how DevicePath::parse turns device path text into a list of names or an error code,
 * without touching a file system. Tables of accepted and refused spellings cover separators, dot
 * names, drive and stream colons, control characters and length. Further tests cover wildcards,
 * the canonical spelling, and the rule for which host names may be shown to the device.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fs/DevicePath.h"

namespace ppc::fs {
namespace {

struct GoodPath {
  std::u16string text;
  std::vector<std::u16string> names;
  // Whether the text ended in a separator after a name. The root alone, a single separator, counts
  // as false and has no names.
  bool trailing;
};

TEST(DevicePathTest, TakesApartWellFormedPaths) {
  const GoodPath cases[] = {
      {u"\\", {}, false},
      {u"\\Windows", {u"Windows"}, false},
      {u"\\Windows\\", {u"Windows"}, true},
      {u"\\Windows\\Rings\\Ring1.wav", {u"Windows", u"Rings", u"Ring1.wav"}, false},
      // No current directory: a path without the leading separator starts at the root.
      {u"Windows\\Rings", {u"Windows", u"Rings"}, false},
      {u"\\My Documents\\a b.txt", {u"My Documents", u"a b.txt"}, false},
      {u"\\Windows\\\u6a94\u6848\u7e3d\u7ba1.lnk",
       {u"Windows", u"\u6a94\u6848\u7e3d\u7ba1.lnk"},
       false},
      // A name made of three dots is an ordinary name on the host.
      {u"\\...", {u"..."}, false},
  };
  for (const GoodPath& good : cases) {
    Result<DevicePath> path = DevicePath::parse(good.text);
    ASSERT_TRUE(path.ok()) << std::string(good.text.begin(), good.text.end());
    EXPECT_EQ(path->names(), good.names);
    EXPECT_EQ(path->trailing_separator(), good.trailing);
  }
}

struct BadPath {
  std::u16string text;
  DWORD error;
};

TEST(DevicePathTest, RefusesPathsThatCouldLeaveTheDevice) {
  // Texts with a NUL carry an explicit length, since a bare literal would end there: \Windows is 8
  // units, then the NUL, a separator and two dots make 12. The value 0xD800 is half of a surrogate
  // pair and stands without its partner. The last text is one separator plus kMaxDevicePath
  // letters, one unit over the limit.
  const BadPath cases[] = {
      {u"", ERROR_PATH_NOT_FOUND},
      {u"\\..", ERROR_PATH_NOT_FOUND},
      {u"\\..\\x", ERROR_PATH_NOT_FOUND},
      {u"..\\x", ERROR_PATH_NOT_FOUND},
      {u"\\Windows\\..\\..\\x", ERROR_PATH_NOT_FOUND},
      {u"\\Windows\\.\\x", ERROR_PATH_NOT_FOUND},
      {u"C:\\x", ERROR_PATH_NOT_FOUND},
      {u"\\x:stream", ERROR_PATH_NOT_FOUND},
      {u"\\\\server\\share", ERROR_PATH_NOT_FOUND},
      {u"/etc/passwd", ERROR_PATH_NOT_FOUND},
      {u"\\Windows/..", ERROR_PATH_NOT_FOUND},
      {u"\\Windows\\\\x", ERROR_PATH_NOT_FOUND},
      {u"\\Windows\\\\", ERROR_PATH_NOT_FOUND},
      {std::u16string(u"\\Windows\0\\..", 12), ERROR_PATH_NOT_FOUND},
      {std::u16string(u"\\a\0", 3), ERROR_PATH_NOT_FOUND},
      {u"\\tab\there", ERROR_PATH_NOT_FOUND},
      {std::u16string(1, u'\\') + char16_t(0xD800) + u"x", ERROR_PATH_NOT_FOUND},
      {u"\\a*b", ERROR_INVALID_NAME},
      {u"\\a?b", ERROR_INVALID_NAME},
      {u"\\a|b", ERROR_INVALID_NAME},
      {u"\\a<b>", ERROR_INVALID_NAME},
      {std::u16string(1, u'\\') + std::u16string(kMaxDevicePath, u'a'), ERROR_FILENAME_EXCED_RANGE},
  };
  for (const BadPath& bad : cases) {
    Result<DevicePath> path = DevicePath::parse(bad.text);
    EXPECT_FALSE(path.ok()) << "case of length " << bad.text.size();
    EXPECT_EQ(path.error(), bad.error) << "case of length " << bad.text.size();
  }
}

TEST(DevicePathTest, WildcardsOnlyInTheLastNameOfAPattern) {
  EXPECT_TRUE(DevicePath::parse(u"\\Windows\\*.wav", Wildcards::Allowed).ok());
  // A wildcard in a folder name is refused even when patterns are allowed.
  EXPECT_EQ(DevicePath::parse(u"\\Win*\\a.wav", Wildcards::Allowed).error(), ERROR_INVALID_NAME);
  // Allowing wildcards must not loosen the rule against dot names.
  EXPECT_EQ(DevicePath::parse(u"\\Windows\\..", Wildcards::Allowed).error(), ERROR_PATH_NOT_FOUND);
}

TEST(DevicePathTest, LongestPathIsAccepted) {
  // The leading separator counts towards the limit: 1 + (kMaxDevicePath - 1) is exactly
  // kMaxDevicePath, the longest text accepted.
  std::u16string longest = u"\\" + std::u16string(kMaxDevicePath - 1, u'a');
  EXPECT_TRUE(DevicePath::parse(longest).ok());
}

TEST(DevicePathTest, CanonicalSpellingAndParent) {
  // Lacks the leading separator and has a trailing one; to_string() must add the first and drop
  // the second.
  Result<DevicePath> path = DevicePath::parse(u"Windows\\Rings\\");
  ASSERT_TRUE(path.ok());
  EXPECT_EQ(path->to_string(), u"\\Windows\\Rings");
  EXPECT_EQ(path->parent().to_string(), u"\\Windows");
  EXPECT_EQ(path->leaf(), u"Rings");
  // Going up from a single name gives the root, which is written as one separator and not as empty
  // text.
  EXPECT_EQ(path->parent().parent().to_string(), u"\\");
}

TEST(DevicePathTest, PresentableHostNames) {
  EXPECT_TRUE(is_presentable_name(u"Ring1.wav"));
  EXPECT_FALSE(is_presentable_name(u".."));
  EXPECT_FALSE(is_presentable_name(u"a:b"));
  EXPECT_FALSE(is_presentable_name(u"a\\b"));
  EXPECT_FALSE(is_presentable_name(u"a*b"));
  // A length of exactly MAX_PATH is already too long for one name.
  EXPECT_FALSE(is_presentable_name(std::u16string(MAX_PATH, u'a')));
}

}  // namespace
}  // namespace ppc::fs
