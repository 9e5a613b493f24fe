// Matching of a search pattern against a name, as the handset's folder search does it: `*`
// matches any run of characters (none included), `?` exactly one, everything else itself
// ignoring case. A pattern ending in `.*` also matches a name that has no dot at all when the
// rest of the pattern matches it, so `*.*` matches every name and `Ring.*` matches `Ring` as well
// as `Ring.wav`.
#pragma once

#include <string_view>

namespace ppc::fs {

bool has_wildcards(std::u16string_view pattern);
bool wildcard_match(std::u16string_view pattern, std::u16string_view name);

}  // namespace ppc::fs
