// Which stored divert profile the network's forwarding is: the matcher and its number rule.
#include "divert/DivertEngine.h"
#include "divert/DivertProfileStore.h"

namespace {

int Length(const WCHAR* text) {
  int n = 0;
  while (text[n]) ++n;
  return n;
}

WCHAR Lower(WCHAR c) { return c >= u'A' && c <= u'Z' ? static_cast<WCHAR>(c + 32) : c; }

// A profile number against the network's: both empty, or the profile's empty or matching when
// the network has one.
bool ConditionMatches(const WCHAR* network, const WCHAR* profile) {
  if (!network[0]) return !profile[0];
  return !profile[0] || NumbersMatch(network, profile);
}

}  // namespace

int NumbersMatch(const WCHAR* a, const WCHAR* b) {
  const int lengthA = Length(a);
  const int lengthB = Length(b);
  if (lengthB == 0 && lengthA != 0) return 0;
  const int k = lengthA < lengthB ? lengthA : lengthB;
  for (int i = 1; i <= k; ++i)
    if (Lower(a[lengthA - i]) != Lower(b[lengthB - i])) return 0;
  return 1;
}

int MatchDivertProfile(const WCHAR* uncond, const WCHAR* na, const WCHAR* busy,
                       const WCHAR* noans) {
  if (!uncond[0] && !na[0] && !busy[0] && !noans[0]) return -1;
  DivertProfile profile;
  for (int index = 0; index < kDivertProfileCount; ++index) {
    ReadDivertProfile(index, profile);
    if (uncond[0]) {
      if (profile.all[0] && NumbersMatch(uncond, profile.all)) return index;
      continue;
    }
    if (profile.all[0]) continue;
    if (ConditionMatches(na, profile.na) && ConditionMatches(busy, profile.busy) &&
        ConditionMatches(noans, profile.noAnswer))
      return index;
  }
  return -1;
}
