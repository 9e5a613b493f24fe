/*
 * Pins down the conversions between UTF-8 and UTF-16, strict and lossy, the decoders that take one
 * character at a time, and case folding on UTF-16 text. The strict conversions answer malformed
 * input with an empty optional, while the lossy ones put U+FFFD in its place and carry on. The
 * tests share no state and need no device. The malformed samples for conversion recur in the
 * validation test, so both are held to the same rules.
 */
#include <gtest/gtest.h>

#include "kernel/Text.h"

namespace ppc::kernel {
namespace {

TEST(Utf, RoundTripsEveryPlane) {
  // One sample for each encoded length: ASCII takes 1 byte, U+00E9 takes 2, U+6A94 takes 3 and
  // U+1F600 takes 4, the last being a surrogate pair in UTF-16.
  const std::u16string text = u"Ring \u00e9\u00df \u6a94\u6848 \U0001F600";
  std::optional<std::string> utf8 = utf16_to_utf8(text);
  ASSERT_TRUE(utf8.has_value());
  EXPECT_EQ(*utf8, "Ring \xc3\xa9\xc3\x9f \xe6\xaa\x94\xe6\xa1\x88 \xf0\x9f\x98\x80");
  EXPECT_EQ(utf8_to_utf16(*utf8), text);
}

TEST(Utf, RefusesMalformedText) {
  // Built from a count and a unit because a universal character name in a literal may not name a
  // surrogate.
  EXPECT_FALSE(utf16_to_utf8(std::u16string(1, char16_t(0xD800))).has_value());
  EXPECT_FALSE(utf16_to_utf8(std::u16string(1, char16_t(0xDC00)) + u"a").has_value());
  // In order: a byte that never occurs in UTF-8, two overlong forms of '/', the surrogate U+D800,
  // a lead byte without its continuation, U+110000 just past the last code point, and a stray
  // continuation byte.
  const char* bad_utf8[] = {"\xff", "\xc0\xaf",         "\xe0\x80\xaf", "\xed\xa0\x80",
                            "\xc3", "\xf4\x90\x80\x80", "a\x80"};
  for (const char* bad : bad_utf8) {
    EXPECT_FALSE(utf8_to_utf16(bad).has_value()) << bad;
  }
}

TEST(Utf, TellsValidTextFromMalformedText) {
  EXPECT_TRUE(is_valid_utf8(""));
  EXPECT_TRUE(is_valid_utf8("Ring \xc3\xa9 \xe6\xaa\x94 \xf0\x9f\x98\x80"));
  for (const char* bad : {"\xff", "\xc0\xaf", "\xe0\x80\xaf", "\xed\xa0\x80", "\xc3",
                          "\xf4\x90\x80\x80", "a\x80", "\xe6\xaa"}) {
    EXPECT_FALSE(is_valid_utf8(bad)) << bad;
  }
}

TEST(Utf, LossyConversionsReplaceOnlyWhatIsBroken) {
  // Each byte of a broken sequence is one replacement character; the good text around it stays.
  EXPECT_EQ(utf8_to_utf16_lossy("a\xc3"
                                "b\xe6\xaa\x94\xed\xa0\x80z"),
            u"a\uFFFDb\u6a94\uFFFD\uFFFD\uFFFDz");
  EXPECT_EQ(utf8_to_utf16_lossy("\xf0\x9f\x98\x80"), u"\U0001F600");
  // The expected bytes are split in two because a hex escape swallows every hex digit after it, so
  // the final b would become part of \xbd.
  EXPECT_EQ(utf16_to_utf8_lossy(u"a" + std::u16string(1, char16_t(0xD800)) + u"b"),
            "a\xef\xbf\xbd"
            "b");
  EXPECT_EQ(to_utf16("\xe6\xaa\x94"), u"\u6a94");
  EXPECT_EQ(to_utf8(u"\u6a94"), "\xe6\xaa\x94");
}

TEST(Utf, DecodesOneCharacterAtATime) {
  // Character lengths of 1, 2 and 4 bytes give the positions 1, 3 and 7; the lone lead byte at 7
  // cannot be decoded.
  const std::string text = "A\xc3\xa9\xf0\x9f\x98\x80\xc3";
  std::size_t pos = 0;
  EXPECT_EQ(decode_utf8(text, pos), U'A');
  EXPECT_EQ(pos, 1u);
  EXPECT_EQ(decode_utf8(text, pos), U'\u00e9');
  EXPECT_EQ(pos, 3u);
  EXPECT_EQ(decode_utf8(text, pos), U'\U0001F600');
  EXPECT_EQ(pos, 7u);
  EXPECT_EQ(decode_utf8(text, pos), std::nullopt);  // truncated: the position stays
  EXPECT_EQ(pos, 7u);

  // Here n is the number of units taken, not a position: the pair at index 1 takes 2, so the lone
  // surrogate is at index 3.
  const std::u16string units = u"a\U0001F600" + std::u16string(1, char16_t(0xDC00));
  std::size_t n = 0;
  EXPECT_EQ(decode_utf16(units, 0, n), U'a');
  EXPECT_EQ(n, 1u);
  EXPECT_EQ(decode_utf16(units, 1, n), U'\U0001F600');
  EXPECT_EQ(n, 2u);
  EXPECT_EQ(decode_utf16(units, 3, n), U'\uFFFD');  // a lone low surrogate
  EXPECT_EQ(n, 1u);

  std::u16string out;
  EXPECT_TRUE(append_utf16(out, U'\U0001F600'));
  EXPECT_EQ(out, u"\U0001F600");
  // A refused code point must leave the string untouched, so its size stays at the 2 units of the
  // pair appended above.
  EXPECT_FALSE(append_utf16(out, 0xD800));
  EXPECT_FALSE(append_utf16(out, 0x110000));
  EXPECT_EQ(out.size(), 2u);
}

TEST(Utf, FoldsCaseOfTheHandsetsScripts) {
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
    EXPECT_TRUE(equal_folded(upper, lower));
  }
  // These signs are 0x20 apart, just like the Latin-1 letter pairs, so folding by a plain offset
  // over the range would wrongly make them equal.
  EXPECT_FALSE(equal_folded(u"\u00d7", u"\u00f7"));  // multiply and divide signs
  EXPECT_FALSE(equal_folded(u"a", u"b"));
  EXPECT_FALSE(equal_folded(u"ab", u"a"));
  EXPECT_EQ(fold_case(u'\u6a94'), u'\u6a94');
}

}  // namespace
}  // namespace ppc::kernel
