/*
 * Checks conversion between UTF-16 and UTF-8 and comparison that ignores case. Malformed input
 * must give an empty optional in either direction, not replacement characters.
 */
#include <gtest/gtest.h>

#include "fs/Unicode.h"

namespace ppc::fs {
namespace {

TEST(UnicodeTest, RoundTripsEveryPlane) {
  // Covers UTF-8 lengths of one to four bytes. U+1F600 is two units in UTF-16 (D83D DE00) and must
  // become one sequence of four bytes.
  const std::u16string text = u"Ring \u00e9\u00df \u6a94\u6848 \U0001F600";
  std::optional<std::string> utf8 = utf16_to_utf8(text);
  ASSERT_TRUE(utf8.has_value());
  EXPECT_EQ(*utf8, "Ring \xc3\xa9\xc3\x9f \xe6\xaa\x94\xe6\xa1\x88 \xf0\x9f\x98\x80");
  EXPECT_EQ(utf8_to_utf16(*utf8), text);
}

TEST(UnicodeTest, RefusesMalformedText) {
  // A high surrogate with nothing after it, then a low surrogate with no high one before it.
  EXPECT_FALSE(utf16_to_utf8(std::u16string(1, char16_t(0xD800))).has_value());
  EXPECT_FALSE(utf16_to_utf8(std::u16string(1, char16_t(0xDC00)) + u"a").has_value());
  // In order: a byte that cannot start a sequence, two overlong forms of "/", an encoded
  // surrogate, a sequence cut short, a value above U+10FFFF and a stray continuation byte.
  const char* bad_utf8[] = {"\xff", "\xc0\xaf",         "\xe0\x80\xaf", "\xed\xa0\x80",
                            "\xc3", "\xf4\x90\x80\x80", "a\x80"};
  for (const char* bad : bad_utf8) {
    EXPECT_FALSE(utf8_to_utf16(bad).has_value()) << bad;
  }
}

TEST(UnicodeTest, FoldsCaseOfTheHandsetsScripts) {
  const std::pair<std::u16string, std::u16string> same[] = {
      {u"RING1.WAV", u"ring1.wav"},
      {u"\u00c9T\u00c9", u"\u00e9t\u00e9"},                        // Latin-1
      {u"\u0178", u"\u00ff"},                                      // Y with diaeresis
      {u"\u0141\u00d3D\u0179", u"\u0142\u00f3d\u017a"},            // Latin Extended-A
      {u"\u0391\u0392\u0393\u03a3", u"\u03b1\u03b2\u03b3\u03c2"},  // Greek, final sigma
      {u"\u0416\u0401", u"\u0436\u0451"},                          // Cyrillic
      {u"\uff21", u"\uff41"},                                      // full-width A
  };
  for (const auto& [upper, lower] : same) {
    EXPECT_TRUE(equal_ignoring_case(upper, lower));
  }
  // These signs lie 0x20 apart, like the letters around them, so folding that just adds 0x20 over
  // the range would wrongly make them equal.
  EXPECT_FALSE(equal_ignoring_case(u"\u00d7", u"\u00f7"));  // multiply and divide signs
  EXPECT_FALSE(equal_ignoring_case(u"a", u"b"));
  EXPECT_FALSE(equal_ignoring_case(u"ab", u"a"));
  // A character without case folds to itself.
  EXPECT_EQ(fold_case(u'\u6a94'), u'\u6a94');
}

}  // namespace
}  // namespace ppc::fs
