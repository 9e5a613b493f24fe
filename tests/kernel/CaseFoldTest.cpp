// Case-insensitive name comparison: pairs that must match and pairs that must not.
#include <gtest/gtest.h>

#include "kernel/CaseFold.h"

namespace ppc::kernel {
namespace {

struct NamePair {
  std::u16string_view a;
  std::u16string_view b;
};

TEST(CaseFold, EqualUnderSimpleCaseFolding) {
  const NamePair pairs[] = {
      {u"Software\\Kivo", u"SOFTWARE\\kivo"},
      {u"ÀÉÎÕÜÝÞ", u"àéîõüýþ"},  // Latin-1
      {u"Ÿ", u"ÿ"},              // the one Latin-1 lower case letter whose capital is outside it
      {u"µ", u"Μ"},              // micro sign folds to Greek mu
      {u"ĀĲŁŒŽ", u"āĳłœž"},      // Latin Extended-A, both parities
      {u"ΣΟΦΙΑ", u"σοφια"},
      {u"ς", u"Σ"},  // final sigma
      {u"ПРИВЕТ Ёж", u"привет ёж"},
      {u"\u212A", u"k"},       // Kelvin sign
      {u"ＡＢＣ", u"ａｂｃ"},  // fullwidth
      {u"Ա", u"ա"},            // Armenian
  };
  for (const NamePair& p : pairs) {
    EXPECT_TRUE(equal_folded(p.a, p.b)) << "pair " << (&p - pairs);
    EXPECT_EQ(fold_case(p.a), fold_case(p.b)) << "pair " << (&p - pairs);
  }
}

TEST(CaseFold, DistinctNamesStayDistinct) {
  const NamePair pairs[] = {
      {u"Kivo", u"Kivo "},     // length matters
      {u"a", u"à"},            // accents matter
      {u"ß", u"ss"},           // simple folding never changes the length
      {u"i", u"ı"},            // dotless i is its own letter
      {u"[", u"{"},            // punctuation 0x20 apart is not a case pair
      {u"@", u"`"},            // nor are these
      {u"\u00D7", u"\u00F7"},  // multiplication and division signs
  };
  for (const NamePair& p : pairs) {
    EXPECT_FALSE(equal_folded(p.a, p.b)) << "pair " << (&p - pairs);
  }
}

}  // namespace
}  // namespace ppc::kernel
