/*
 * Checks matching of file names against `*` and `?` patterns without regard to case, and the test
 * that tells a pattern from a plain name.
 */
#include <gtest/gtest.h>

#include <string>

#include "fs/Wildcard.h"

namespace ppc::fs {
namespace {

struct Match {
  std::u16string pattern;
  std::u16string name;
  bool matches;
};

TEST(WildcardTest, MatchesAsTheHandsetDoes) {
  // The whole name must match: `*.wav` refuses "a.wave". `*` may stand for nothing, while `?`
  // takes exactly one character, so `Ring?.wav` refuses both "Ring.wav" and "Ring12.wav". A
  // closing `.*` also accepts a name with no dot, as in "Ring".
  const Match cases[] = {
      {u"*", u"anything.txt", true},
      {u"*", u"", true},
      {u"*.*", u"Ring1.wav", true},
      {u"*.*", u"README", true},  // *.* also matches names without a dot
      {u"*.wav", u"a.WAV", true},
      {u"*.wav", u"a.wave", false},
      {u"*.wav", u"wav", false},
      {u"Ring?.wav", u"ring1.wav", true},
      {u"Ring?.wav", u"Ring.wav", false},
      {u"Ring?.wav", u"Ring12.wav", false},
      {u"R*g*.w?v", u"Ring1.wav", true},
      {u"*a*b*c", u"xaxbxc", true},
      {u"*a*b*c", u"xaxcxb", false},
      {u"Ring.*", u"Ring", true},
      {u"Ring.*", u"Ring.wav", true},
      {u"Ring.*", u"Rings", false},
      {u"*.\u00c4\u00d6", u"x.\u00e4\u00f6", true},
      {u"exact.txt", u"EXACT.TXT", true},
      {u"exact.txt", u"exact.txt2", false},
      {u"??", u"abc", false},
      {u"***", u"abc", true},
  };
  for (const Match& c : cases) {
    EXPECT_EQ(wildcard_match(c.pattern, c.name), c.matches)
        << std::string(c.pattern.begin(), c.pattern.end()) << " vs "
        << std::string(c.name.begin(), c.name.end());
  }
}

TEST(WildcardTest, ManyStarsBeforeAMissingLetterFail) {
  // A backtracking matcher would take exponential time on this.
  std::u16string pattern = u"*a*a*a*a*a*a*a*a*a*a*a*a*b";
  // No "b" occurs among the 200 letters, so a matcher that retries each star would go through the
  // possible placements before giving up.
  std::u16string name(200, u'a');
  EXPECT_FALSE(wildcard_match(pattern, name));
}

TEST(WildcardTest, TellsPatternsFromNames) {
  EXPECT_TRUE(has_wildcards(u"*.wav"));
  EXPECT_TRUE(has_wildcards(u"a?"));
  // A dot alone does not make a pattern.
  EXPECT_FALSE(has_wildcards(u"a.wav"));
}

}  // namespace
}  // namespace ppc::fs
