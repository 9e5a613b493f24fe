// The user's list of application shortcuts (HKCU\Software\Kivo\KivoPlus "NoOfApp", "App%d") and
// the one-shot change flag "appchg" through which the resident program tells the Today item to
// reload. Built into both deliverables: the resident program loads, saves and raises the flag,
// the Today item loads, takes and clears it. Each deliverable holds its own list.
//
// An entry is one string of at most 259 characters: a special code ("*.*", "*.bt", "*.1" to
// "*.7"), a ".lnk" path relative to the Start Menu folder, a program or another file. A slot may
// be empty (its App value could not be read); every consumer skips an empty slot.
#pragma once

#include "ppc/files.h"
#include "ppc/types.h"

enum : int { kShortcutSlots = 256, kShortcutEntryLength = 259 };

// A heap block of exactly (length + 1) units, owned by the list that holds it.
using ShortcutEntry = WCHAR*;

struct ShortcutList {
  ShortcutEntry slots[kShortcutSlots];
  int count;
};

extern ShortcutList shortcutList;

struct SpecialShortcut {
  const WCHAR* target;
  const WCHAR* displayName;
};
enum : int { kSpecialShortcutCount = 12 };
extern const SpecialShortcut SpecialShortcutTable[kSpecialShortcutCount];

// The display name of an entry in the special table (compared without regard to case), or
// "Business Card Exchange" for "*.*"; null for any other entry.
const WCHAR* SpecialShortcutName(const WCHAR* entry);

// Replaces shortcutList from the registry, or with the six defaults when the list is missing or
// empty. The caller has freed the previous blocks (FreeShortcutList).
void LoadShortcutList();
// The Programs folder (with its closing backslash) relative to the Start Menu folder, normally
// "Programs\". A Programs folder outside the Start Menu cannot be named relative to it; the
// handset's usual name stands in for it then.
void ProgramsFolderPrefix(const WCHAR* startMenu, const WCHAR* programs, WCHAR (&prefix)[MAX_PATH]);
// Frees every block of shortcutList, leaving every slot empty and the count 0.
void FreeShortcutList();
// Puts a copy of `entry` (cut to 259 characters) into `slot`; false when it cannot be allocated.
bool SetShortcutEntry(int slot, const WCHAR* entry);
// The entry in slot i, or null when i is outside the list or the slot is empty.
const WCHAR* ShortcutAt(int index);

#ifndef KIVO_TODAY_PLUGIN
// Writes the count and every non-empty slot.
void SaveShortcutList();
// Sets "appchg" to 1.
void MarkShortcutListChanged();
#endif
// True when "appchg" is 1; sets it back to 0 then.
bool TakeShortcutListChanged();
