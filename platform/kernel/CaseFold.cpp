/*
 * Folds UTF-16 text to one case so that names can be compared without regard to upper and lower
 * case. A constant table of ranges says how each code unit changes; one unit is folded by finding
 * its range with a binary search, with ASCII answered ahead of the search. The string forms apply
 * that fold unit by unit, so a folded string keeps its length. The table's order is checked at
 * compile time, and the lookup depends on it. There is no mutable state and no locale involved.
 */
#include "kernel/CaseFold.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace ppc::kernel {
namespace {

// How the code units of a range fold: all by one offset, or every other one to its neighbour
// (the alternating upper/lower pairs of Latin Extended, Cyrillic and Coptic).
enum class Kind : std::uint8_t { Offset, EvenToOdd, OddToEven };

// One run of code units that share a folding rule. A unit that no range covers folds to itself, so
// the table needs no entries for characters without case.
struct Range {
  char16_t first;
  // Inclusive, so a single character has first equal to last.
  char16_t last;
  Kind kind;
  // Signed and wider than char16_t because many folds go down: 0x0178 goes to 0x00FF, an offset of
  // -121. The two pair kinds ignore it and carry 0.
  std::int32_t offset;  // for Kind::Offset
};

// Sorted by `first`, non-overlapping; single characters are ranges of one.
constexpr std::array kRanges = {
    Range{0x0041, 0x005A, Kind::Offset, 32},
    Range{0x00B5, 0x00B5, Kind::Offset, 0x03BC - 0x00B5},
    Range{0x00C0, 0x00D6, Kind::Offset, 32},
    Range{0x00D8, 0x00DE, Kind::Offset, 32},
    Range{0x0100, 0x012F, Kind::EvenToOdd, 0},
    Range{0x0132, 0x0137, Kind::EvenToOdd, 0},
    Range{0x0139, 0x0148, Kind::OddToEven, 0},
    Range{0x014A, 0x0177, Kind::EvenToOdd, 0},
    Range{0x0178, 0x0178, Kind::Offset, 0x00FF - 0x0178},
    Range{0x0179, 0x017E, Kind::OddToEven, 0},
    Range{0x017F, 0x017F, Kind::Offset, 0x0073 - 0x017F},
    Range{0x0181, 0x0181, Kind::Offset, 0x0253 - 0x0181},
    Range{0x0182, 0x0185, Kind::EvenToOdd, 0},
    Range{0x0186, 0x0186, Kind::Offset, 0x0254 - 0x0186},
    Range{0x0187, 0x0187, Kind::Offset, 1},
    Range{0x0189, 0x018A, Kind::Offset, 0x0256 - 0x0189},
    Range{0x018B, 0x018B, Kind::Offset, 1},
    Range{0x018E, 0x018E, Kind::Offset, 0x01DD - 0x018E},
    Range{0x018F, 0x018F, Kind::Offset, 0x0259 - 0x018F},
    Range{0x0190, 0x0190, Kind::Offset, 0x025B - 0x0190},
    Range{0x0191, 0x0191, Kind::Offset, 1},
    Range{0x0193, 0x0193, Kind::Offset, 0x0260 - 0x0193},
    Range{0x0194, 0x0194, Kind::Offset, 0x0263 - 0x0194},
    Range{0x0196, 0x0196, Kind::Offset, 0x0269 - 0x0196},
    Range{0x0197, 0x0197, Kind::Offset, 0x0268 - 0x0197},
    Range{0x0198, 0x0198, Kind::Offset, 1},
    Range{0x019C, 0x019C, Kind::Offset, 0x026F - 0x019C},
    Range{0x019D, 0x019D, Kind::Offset, 0x0272 - 0x019D},
    Range{0x019F, 0x019F, Kind::Offset, 0x0275 - 0x019F},
    Range{0x01A0, 0x01A5, Kind::EvenToOdd, 0},
    Range{0x01A6, 0x01A6, Kind::Offset, 0x0280 - 0x01A6},
    Range{0x01A7, 0x01A7, Kind::Offset, 1},
    Range{0x01A9, 0x01A9, Kind::Offset, 0x0283 - 0x01A9},
    Range{0x01AC, 0x01AC, Kind::Offset, 1},
    Range{0x01AE, 0x01AE, Kind::Offset, 0x0288 - 0x01AE},
    Range{0x01AF, 0x01AF, Kind::Offset, 1},
    Range{0x01B1, 0x01B2, Kind::Offset, 0x028A - 0x01B1},
    Range{0x01B3, 0x01B3, Kind::Offset, 1},
    Range{0x01B5, 0x01B5, Kind::Offset, 1},
    Range{0x01B7, 0x01B7, Kind::Offset, 0x0292 - 0x01B7},
    Range{0x01B8, 0x01B8, Kind::Offset, 1},
    Range{0x01BC, 0x01BC, Kind::Offset, 1},
    Range{0x01C4, 0x01C4, Kind::Offset, 2},
    Range{0x01C5, 0x01C5, Kind::Offset, 1},
    Range{0x01C7, 0x01C7, Kind::Offset, 2},
    Range{0x01C8, 0x01C8, Kind::Offset, 1},
    Range{0x01CA, 0x01CA, Kind::Offset, 2},
    Range{0x01CB, 0x01CB, Kind::Offset, 1},
    Range{0x01CD, 0x01DC, Kind::OddToEven, 0},
    Range{0x01DE, 0x01EF, Kind::EvenToOdd, 0},
    Range{0x01F1, 0x01F1, Kind::Offset, 2},
    Range{0x01F2, 0x01F2, Kind::Offset, 1},
    Range{0x01F4, 0x01F4, Kind::Offset, 1},
    Range{0x01F6, 0x01F6, Kind::Offset, 0x0195 - 0x01F6},
    Range{0x01F7, 0x01F7, Kind::Offset, 0x01BF - 0x01F7},
    Range{0x01F8, 0x021F, Kind::EvenToOdd, 0},
    Range{0x0220, 0x0220, Kind::Offset, 0x019E - 0x0220},
    Range{0x0222, 0x0233, Kind::EvenToOdd, 0},
    Range{0x023A, 0x023A, Kind::Offset, 0x2C65 - 0x023A},
    Range{0x023B, 0x023B, Kind::Offset, 1},
    Range{0x023D, 0x023D, Kind::Offset, 0x019A - 0x023D},
    Range{0x023E, 0x023E, Kind::Offset, 0x2C66 - 0x023E},
    Range{0x0241, 0x0241, Kind::Offset, 1},
    Range{0x0243, 0x0243, Kind::Offset, 0x0180 - 0x0243},
    Range{0x0244, 0x0244, Kind::Offset, 0x0289 - 0x0244},
    Range{0x0245, 0x0245, Kind::Offset, 0x028C - 0x0245},
    Range{0x0246, 0x024F, Kind::EvenToOdd, 0},
    Range{0x0345, 0x0345, Kind::Offset, 0x03B9 - 0x0345},
    Range{0x0370, 0x0373, Kind::EvenToOdd, 0},
    Range{0x0376, 0x0376, Kind::Offset, 1},
    Range{0x037F, 0x037F, Kind::Offset, 0x03F3 - 0x037F},
    Range{0x0386, 0x0386, Kind::Offset, 0x03AC - 0x0386},
    Range{0x0388, 0x038A, Kind::Offset, 37},
    Range{0x038C, 0x038C, Kind::Offset, 64},
    Range{0x038E, 0x038F, Kind::Offset, 63},
    Range{0x0391, 0x03A1, Kind::Offset, 32},
    Range{0x03A3, 0x03AB, Kind::Offset, 32},
    Range{0x03C2, 0x03C2, Kind::Offset, 1},
    Range{0x03CF, 0x03CF, Kind::Offset, 0x03D7 - 0x03CF},
    Range{0x03D0, 0x03D0, Kind::Offset, 0x03B2 - 0x03D0},
    Range{0x03D1, 0x03D1, Kind::Offset, 0x03B8 - 0x03D1},
    Range{0x03D5, 0x03D5, Kind::Offset, 0x03C6 - 0x03D5},
    Range{0x03D6, 0x03D6, Kind::Offset, 0x03C0 - 0x03D6},
    Range{0x03D8, 0x03EF, Kind::EvenToOdd, 0},
    Range{0x03F0, 0x03F0, Kind::Offset, 0x03BA - 0x03F0},
    Range{0x03F1, 0x03F1, Kind::Offset, 0x03C1 - 0x03F1},
    Range{0x03F4, 0x03F4, Kind::Offset, 0x03B8 - 0x03F4},
    Range{0x03F5, 0x03F5, Kind::Offset, 0x03B5 - 0x03F5},
    Range{0x03F7, 0x03F7, Kind::Offset, 1},
    Range{0x03F9, 0x03F9, Kind::Offset, 0x03F2 - 0x03F9},
    Range{0x03FA, 0x03FA, Kind::Offset, 1},
    Range{0x03FD, 0x03FF, Kind::Offset, 0x037B - 0x03FD},
    Range{0x0400, 0x040F, Kind::Offset, 80},
    Range{0x0410, 0x042F, Kind::Offset, 32},
    Range{0x0460, 0x0481, Kind::EvenToOdd, 0},
    Range{0x048A, 0x04BF, Kind::EvenToOdd, 0},
    Range{0x04C0, 0x04C0, Kind::Offset, 15},
    Range{0x04C1, 0x04CE, Kind::OddToEven, 0},
    Range{0x04D0, 0x052F, Kind::EvenToOdd, 0},
    Range{0x0531, 0x0556, Kind::Offset, 48},
    Range{0x10A0, 0x10C5, Kind::Offset, 0x2D00 - 0x10A0},
    Range{0x10C7, 0x10C7, Kind::Offset, 0x2D27 - 0x10C7},
    Range{0x10CD, 0x10CD, Kind::Offset, 0x2D2D - 0x10CD},
    Range{0x13F8, 0x13FD, Kind::Offset, -8},
    Range{0x1C90, 0x1CBA, Kind::Offset, 0x10D0 - 0x1C90},
    Range{0x1CBD, 0x1CBF, Kind::Offset, 0x10FD - 0x1CBD},
    Range{0x1E00, 0x1E95, Kind::EvenToOdd, 0},
    Range{0x1E9B, 0x1E9B, Kind::Offset, 0x1E61 - 0x1E9B},
    Range{0x1E9E, 0x1E9E, Kind::Offset, 0x00DF - 0x1E9E},
    Range{0x1EA0, 0x1EFF, Kind::EvenToOdd, 0},
    Range{0x1F08, 0x1F0F, Kind::Offset, -8},
    Range{0x1F18, 0x1F1D, Kind::Offset, -8},
    Range{0x1F28, 0x1F2F, Kind::Offset, -8},
    Range{0x1F38, 0x1F3F, Kind::Offset, -8},
    Range{0x1F48, 0x1F4D, Kind::Offset, -8},
    Range{0x1F59, 0x1F59, Kind::Offset, -8},
    Range{0x1F5B, 0x1F5B, Kind::Offset, -8},
    Range{0x1F5D, 0x1F5D, Kind::Offset, -8},
    Range{0x1F5F, 0x1F5F, Kind::Offset, -8},
    Range{0x1F68, 0x1F6F, Kind::Offset, -8},
    Range{0x1F88, 0x1F8F, Kind::Offset, -8},
    Range{0x1F98, 0x1F9F, Kind::Offset, -8},
    Range{0x1FA8, 0x1FAF, Kind::Offset, -8},
    Range{0x1FB8, 0x1FB9, Kind::Offset, -8},
    Range{0x1FBA, 0x1FBB, Kind::Offset, 0x1F70 - 0x1FBA},
    Range{0x1FBC, 0x1FBC, Kind::Offset, 0x1FB3 - 0x1FBC},
    Range{0x1FBE, 0x1FBE, Kind::Offset, 0x03B9 - 0x1FBE},
    Range{0x1FC8, 0x1FCB, Kind::Offset, 0x1F72 - 0x1FC8},
    Range{0x1FCC, 0x1FCC, Kind::Offset, 0x1FC3 - 0x1FCC},
    Range{0x1FD8, 0x1FD9, Kind::Offset, -8},
    Range{0x1FDA, 0x1FDB, Kind::Offset, 0x1F76 - 0x1FDA},
    Range{0x1FE8, 0x1FE9, Kind::Offset, -8},
    Range{0x1FEA, 0x1FEB, Kind::Offset, 0x1F7A - 0x1FEA},
    Range{0x1FEC, 0x1FEC, Kind::Offset, 0x1FE5 - 0x1FEC},
    Range{0x1FF8, 0x1FF9, Kind::Offset, 0x1F78 - 0x1FF8},
    Range{0x1FFA, 0x1FFB, Kind::Offset, 0x1F7C - 0x1FFA},
    Range{0x1FFC, 0x1FFC, Kind::Offset, 0x1FF3 - 0x1FFC},
    Range{0x2126, 0x2126, Kind::Offset, 0x03C9 - 0x2126},
    Range{0x212A, 0x212A, Kind::Offset, 0x006B - 0x212A},
    Range{0x212B, 0x212B, Kind::Offset, 0x00E5 - 0x212B},
    Range{0x2132, 0x2132, Kind::Offset, 0x214E - 0x2132},
    Range{0x2160, 0x216F, Kind::Offset, 16},
    Range{0x2183, 0x2183, Kind::Offset, 1},
    Range{0x24B6, 0x24CF, Kind::Offset, 26},
    Range{0x2C00, 0x2C2F, Kind::Offset, 48},
    Range{0x2C60, 0x2C60, Kind::Offset, 1},
    Range{0x2C62, 0x2C62, Kind::Offset, 0x026B - 0x2C62},
    Range{0x2C63, 0x2C63, Kind::Offset, 0x1D7D - 0x2C63},
    Range{0x2C64, 0x2C64, Kind::Offset, 0x027D - 0x2C64},
    Range{0x2C67, 0x2C6C, Kind::OddToEven, 0},
    Range{0x2C6D, 0x2C6D, Kind::Offset, 0x0251 - 0x2C6D},
    Range{0x2C6E, 0x2C6E, Kind::Offset, 0x0271 - 0x2C6E},
    Range{0x2C6F, 0x2C6F, Kind::Offset, 0x0250 - 0x2C6F},
    Range{0x2C70, 0x2C70, Kind::Offset, 0x0252 - 0x2C70},
    Range{0x2C72, 0x2C72, Kind::Offset, 1},
    Range{0x2C75, 0x2C75, Kind::Offset, 1},
    Range{0x2C7E, 0x2C7F, Kind::Offset, 0x023F - 0x2C7E},
    Range{0x2C80, 0x2CE3, Kind::EvenToOdd, 0},
    Range{0x2CEB, 0x2CEB, Kind::Offset, 1},
    Range{0x2CED, 0x2CED, Kind::Offset, 1},
    Range{0x2CF2, 0x2CF2, Kind::Offset, 1},
    Range{0xA640, 0xA66D, Kind::EvenToOdd, 0},
    Range{0xA680, 0xA69B, Kind::EvenToOdd, 0},
    Range{0xA722, 0xA72F, Kind::EvenToOdd, 0},
    Range{0xA732, 0xA76F, Kind::EvenToOdd, 0},
    Range{0xA779, 0xA77C, Kind::OddToEven, 0},
    Range{0xA77D, 0xA77D, Kind::Offset, 0x1D79 - 0xA77D},
    Range{0xA77E, 0xA787, Kind::EvenToOdd, 0},
    Range{0xA78B, 0xA78B, Kind::Offset, 1},
    Range{0xA78D, 0xA78D, Kind::Offset, 0x0265 - 0xA78D},
    Range{0xA790, 0xA793, Kind::EvenToOdd, 0},
    Range{0xA796, 0xA7A9, Kind::EvenToOdd, 0},
    Range{0xAB70, 0xABBF, Kind::Offset, 0x13A0 - 0xAB70},
    Range{0xFF21, 0xFF3A, Kind::Offset, 32},
};

// Checks the two things the search in fold_case relies on: no range is reversed, and each one
// starts after the previous one ends. It is constexpr so that the static_assert below can run it
// during the build.
constexpr bool ranges_ordered() {
  for (std::size_t i = 0; i < kRanges.size(); ++i) {
    if (kRanges[i].first > kRanges[i].last) return false;
    // Equality is refused too, since a unit shared by two ranges would have two rules. Ranges may
    // still touch: 0x014A to 0x0177 is followed directly by 0x0178.
    if (i > 0 && kRanges[i - 1].last >= kRanges[i].first) return false;
  }
  return true;
}
// An entry added in the wrong place stops the build here instead of making some characters
// silently fail to fold. The check covers order only, not whether an offset or a kind is right.
static_assert(ranges_ordered(), "the folding table is searched by binary search");

}  // namespace

// Maps one code unit to exactly one code unit. Characters outside the basic plane arrive as two
// surrogates, which no range covers, so they come back unchanged.
char16_t fold_case(char16_t c) {
  // Nothing below 'A' folds, which settles digits, spaces, dots and slashes with one comparison.
  if (c < 0x41) return c;
  // The rest of ASCII is answered without the table: 'Q' (0x51) becomes 'q' (0x71), while '_' and
  // the backslash stay. The table's first range holds the same rule for A to Z, so a change to one
  // has to be made in the other.
  if (c <= 0x7F) return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + 32) : c;
  // Finds the first range that starts after c. As the ranges are sorted and do not overlap, the
  // one just before it is the only one that can hold c.
  auto it = std::upper_bound(kRanges.begin(), kRanges.end(), c,
                             [](char16_t value, const Range& r) { return value < r.first; });
  // Stepping back from begin() would be invalid. With the first range starting at 0x41 and c above
  // 0x7F by now, there is a range before `it`; the test keeps that true if the table's start
  // changes.
  if (it == kRanges.begin()) return c;
  const Range& range = *(it - 1);
  // The range found may end before c, which then lies in a gap: 0x00D7 finds the range 0x00C0 to
  // 0x00D6 and is returned as it is.
  if (c > range.last) return c;
  switch (range.kind) {
    // The sum is made in signed arithmetic and then narrowed, so negative offsets work: 0x1E9E
    // plus -7615 gives 0x00DF.
    case Kind::Offset: return static_cast<char16_t>(c + range.offset);
    // The upper case letter is the even one of each pair: 0x0100 becomes 0x0101, and 0x0101 is
    // already folded.
    case Kind::EvenToOdd: return (c % 2 == 0) ? static_cast<char16_t>(c + 1) : c;
    // Here the pairs start on an odd unit: 0x0139 becomes 0x013A, and 0x013A stays. Using the
    // other kind for such a range would join letters of neighbouring pairs.
    case Kind::OddToEven: return (c % 2 == 1) ? static_cast<char16_t>(c + 1) : c;
  }
  return c;
}

// Works on its own copy, so the caller's text is untouched and the result outlives the view. An
// empty name gives an empty string.
std::u16string fold_case(std::u16string_view name) {
  std::u16string folded(name);
  for (char16_t& c : folded) c = fold_case(c);
  return folded;
}

// Gives the same answer as comparing two folded strings, without building either, and stops at the
// first difference. Two empty views are equal.
bool equal_folded(std::u16string_view a, std::u16string_view b) {
  // Folding never changes a length, so different lengths can never match; 0x00DF, for one, does
  // not equal "ss". The check also keeps b[i] within bounds in the loop.
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    // Both sides are folded here, so callers may pass names in any mix of cases.
    if (fold_case(a[i]) != fold_case(b[i])) return false;
  }
  return true;
}

}  // namespace ppc::kernel
