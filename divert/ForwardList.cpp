/*
 * Translates between divert profiles and the variable-sized records of the telephony API, in which
 * entries refer to their texts by byte offsets from the start of the record. BuildForwardList
 * packs a profile into one block for sending, and ReadForwardingNumbers unpacks the network's
 * answer, checking each size and offset before it reads.
 */
#include "divert/ForwardList.h"

#include <cstdlib>
#include <cstring>

namespace {

int Length(const WCHAR* text) {
  int n = 0;
  while (text[n]) ++n;
  return n;
}

}  // namespace

// The caller owns the returned block and releases it with free.
LINEFORWARDLIST* BuildForwardList(const DivertProfile& profile, int index, bool* failed) {
  *failed = false;
  if (index == -1) return nullptr;
  struct Entry {
    DWORD mode;
    const WCHAR* number;
  };
  Entry entries[3];
  int count = 0;
  // An unconditional number covers every call, so the conditional ones are left out beside it.
  if (profile.all[0]) {
    entries[count++] = {LINEFORWARDMODE_UNCOND, profile.all};
  } else {
    if (profile.busy[0]) entries[count++] = {LINEFORWARDMODE_BUSY, profile.busy};
    if (profile.noAnswer[0]) entries[count++] = {LINEFORWARDMODE_NOANSW, profile.noAnswer};
    if (profile.na[0]) entries[count++] = {LINEFORWARDMODE_BUSYNA, profile.na};
  }
  if (count == 0) return nullptr;
  const DWORD header = 2 * sizeof(DWORD) + count * sizeof(LINEFORWARD);
  DWORD total = header;
  // Each text takes two bytes per character plus a terminator. Numbers of 5 and 3 characters add
  // 12 and 8 bytes, and the second text starts 12 bytes after the first.
  for (int i = 0; i < count; ++i) total += 2 * (Length(entries[i].number) + 1);
  auto* bytes = static_cast<BYTE*>(calloc(1, total));
  if (!bytes) {
    *failed = true;
    return nullptr;
  }
  auto* list = reinterpret_cast<LINEFORWARDLIST*>(bytes);
  list->dwTotalSize = total;
  list->dwNumEntries = static_cast<DWORD>(count);
  DWORD textAt = header;
  for (int i = 0; i < count; ++i) {
    const DWORD size = 2 * (Length(entries[i].number) + 1);
    LINEFORWARD forward = {};
    forward.dwForwardMode = entries[i].mode;
    forward.dwDestAddressSize = size;
    forward.dwDestAddressOffset = textAt;
    std::memcpy(bytes + 2 * sizeof(DWORD) + i * sizeof(LINEFORWARD), &forward, sizeof forward);
    std::memcpy(bytes + textAt, entries[i].number, size);
    textAt += size;
  }
  return list;
}

void ReadForwardingNumbers(const LINEADDRESSSTATUS* status, ForwardingNumbers& numbers) {
  numbers = ForwardingNumbers{};
  const DWORD used =
      status->dwUsedSize < status->dwTotalSize ? status->dwUsedSize : status->dwTotalSize;
  const DWORD count = status->dwForwardNumEntries;
  const DWORD offset = status->dwForwardOffset;
  // The offset is checked before the subtraction below, which would wrap around in unsigned
  // arithmetic. Dividing there also proves that the product in the third check cannot overflow.
  if (count == 0 || offset < sizeof(LINEADDRESSSTATUS) || offset > used) return;
  if (count > (used - offset) / sizeof(LINEFORWARD)) return;
  if (status->dwForwardSize < count * sizeof(LINEFORWARD)) return;
  const BYTE* base = reinterpret_cast<const BYTE*>(status);
  for (DWORD i = 0; i < count; ++i) {
    LINEFORWARD entry;
    std::memcpy(&entry, base + offset + i * sizeof(LINEFORWARD), sizeof entry);
    const DWORD size = entry.dwDestAddressSize;
    if (size == 0) continue;
    if (entry.dwDestAddressOffset > used || size > used - entry.dwDestAddressOffset) continue;
    WCHAR* target = nullptr;
    // An entry with several mode bits is filed under the first match in this order.
    if (entry.dwForwardMode & LINEFORWARDMODE_UNCOND) {
      target = numbers.unconditional;
      numbers.sawUnconditional = true;
    } else if (entry.dwForwardMode & LINEFORWARDMODE_BUSYNA) {
      target = numbers.unreachable;
    } else if (entry.dwForwardMode & LINEFORWARDMODE_BUSY) {
      target = numbers.busy;
    } else if (entry.dwForwardMode & LINEFORWARDMODE_NOANSW) {
      target = numbers.noAnswer;
    } else {
      continue;
    }
    const BYTE* text = base + entry.dwDestAddressOffset;
    DWORD n = 0;
    // Both bytes of a character must lie inside the text: a size of 5 yields two characters. The
    // terminator lands at index 255 at most.
    for (; n < 255 && 2 * n + 1 < size; ++n) {
      const WCHAR c = static_cast<WCHAR>(text[2 * n] | text[2 * n + 1] << 8);
      if (!c) break;
      target[n] = c;
    }
    target[n] = 0;
  }
}
