// The forwarding records the divert engine exchanges with the network: the forward list built
// from a divert profile, and the forwarding entries read back from an address status.
#pragma once

#include "divert/DivertProfileStore.h"
#include "ppc/tapi.h"

// The forward list for `profile`: the unconditional number alone when it is set, else busy, no
// answer and unreachable in that order, each when set. Null when there is nothing to forward
// (`index` -1 or every number empty: the request is then a cancel) or when it cannot be
// allocated (`failed` set). The caller frees it with free().
LINEFORWARDLIST* BuildForwardList(const DivertProfile& profile, int index, bool* failed);

// The forwarding numbers of an address status record, up to 255 characters each.
struct ForwardingNumbers {
  WCHAR unconditional[256];
  WCHAR unreachable[256];
  WCHAR busy[256];
  WCHAR noAnswer[256];
  bool sawUnconditional;
};
// Reads the entries that lie wholly inside the part of the record the platform wrote; a later
// entry of a kind replaces an earlier one. Entries whose size, count or offsets do not fit are
// ignored.
void ReadForwardingNumbers(const LINEADDRESSSTATUS* status, ForwardingNumbers& numbers);
