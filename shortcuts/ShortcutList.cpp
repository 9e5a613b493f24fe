/*
 * Holds the shortcut list in memory as one heap block per slot and carries it to and from the
 * registry. Loading reads a count and then the numbered values, each stored through
 * SetShortcutEntry, and falls back to built-in entries when there is no usable count.
 * FreeShortcutList has to run before a reload, because loading resets the count but does not clear
 * the slots. The change flag lives only in the registry, where one program can raise it and
 * another can take it.
 */
#include "shortcuts/ShortcutList.h"

#include <cstdlib>

#include "ppc/kernel.h"
#include "ppc/registry.h"
#include "ppc/resources.h"
#include "profiles/KivoRegistry.h"
#include "profiles/WindowNames.h"
#include "shortcuts/ShortcutTargets.h"
#ifdef KIVO_TODAY_PLUGIN
#include "MobratodayIds.h"
#else
#include "KivoplusIds.h"
#endif

extern HINSTANCE instanceHandle;

ShortcutList shortcutList;

// Row positions matter as well as contents: SpecialEntryIcon uses the same row number for its own
// picture table.
const SpecialShortcut SpecialShortcutTable[kSpecialShortcutCount] = {
    {u"*.1", u"Today"},
    {u"\\Windows\\AddRingTone.exe", u"Add Ringtone"},
    {u"\\Windows\\BackLight.exe", u"Backlight"},
    {u"\\Windows\\ButtonLock.exe", u"Button Lock"},
    {u"*.2", u"Regional Settings"},
    {u"*.3", u"Remove Programs"},
    {u"*.4", u"Screen"},
    {u"*.5", u"Beam"},
    {u"*.bt", u"Bluetooth"},
    {u"\\Windows\\WLanMgr.exe", u"WLAN"},
    {u"*.6", u"Connections"},
    {u"*.7", u"Soft Reset"},
};

const WCHAR* SpecialShortcutName(const WCHAR* entry) {
  if (!entry) return nullptr;
  for (const SpecialShortcut& row : SpecialShortcutTable)
    if (EqualNoCase(entry, row.target)) return row.displayName;
  if (EqualNoCase(entry, u"*.*")) return u"Business Card Exchange";
  return nullptr;
}

// Leaves shortcutList.count alone, so a caller that adds an entry must raise the count itself or
// ShortcutAt will not return it.
bool SetShortcutEntry(int slot, const WCHAR* entry) {
  if (slot < 0 || slot >= kShortcutSlots) return false;
  int length = TextLength(entry);
  if (length > kShortcutEntryLength) length = kShortcutEntryLength;
  // The zeroed extra unit is the terminator. The copy is finished before the old block is freed,
  // so a failed allocation leaves the slot unchanged and `entry` may point into the block being
  // replaced.
  auto* block = static_cast<WCHAR*>(std::calloc(length + 1, sizeof(WCHAR)));
  if (!block) return false;
  for (int i = 0; i < length; ++i) block[i] = entry[i];
  std::free(shortcutList.slots[slot]);
  shortcutList.slots[slot] = block;
  return true;
}

void FreeShortcutList() {
  for (ShortcutEntry& slot : shortcutList.slots) {
    std::free(slot);
    slot = nullptr;
  }
  shortcutList.count = 0;
}

const WCHAR* ShortcutAt(int index) {
  if (index < 0 || index >= shortcutList.count || index >= kShortcutSlots) return nullptr;
  return shortcutList.slots[index];
}

namespace {

// Digits come out lowest first and are then copied backwards: slot 12 yields '2', '1' and becomes
// "App12". The do loop runs at least once, so slot 0 becomes "App0".
void FormatSlotName(WCHAR (&name)[16], int slot) {
  WCHAR digits[12] = {};
  int n = 0;
  unsigned value = static_cast<unsigned>(slot);
  do {
    digits[n++] = static_cast<WCHAR>(u'0' + value % 10);
    value /= 10;
  } while (value && n < 11);
  CopyString(name, 16, u"App");
  int at = 3;
  while (n > 0 && at < 15) name[at++] = digits[--n];
  name[at] = 0;
}

bool StartsWithNoCase(const WCHAR* text, const WCHAR* prefix) {
  auto lower = [](WCHAR c) { return c >= u'A' && c <= u'Z' ? WCHAR(c + 32) : c; };
  for (; *prefix; ++text, ++prefix)
    if (!*text || lower(*text) != lower(*prefix)) return false;
  return true;
}

// Both paths must end in a backslash: the comparison then matches whole folder names, and a link
// name can be appended directly to the result.
void ProgramsPrefix(WCHAR (&prefix)[MAX_PATH]) {
  WCHAR startMenu[MAX_PATH];
  StartMenuPath(nullptr, startMenu);
  WCHAR programs[MAX_PATH] = {};
  if (!SHGetSpecialFolderPath(nullptr, programs, CSIDL_PROGRAMS, FALSE)) programs[0] = 0;
  programs[MAX_PATH - 1] = 0;
  int n = TextLength(programs);
  if (n == 0 || programs[n - 1] != u'\\') AppendText(programs, MAX_PATH, u"\\");
  ProgramsFolderPrefix(startMenu, programs, prefix);
}

// The resource string is used only for language 1028 and only if it loads; otherwise `name` is
// appended.
void SetDefaultLink(int slot, const WCHAR* prefix, UINT localisedName, const WCHAR* name) {
  WCHAR entry[MAX_PATH];
  CopyString(entry, MAX_PATH, prefix);
  WCHAR localised[260] = {};
  if (CurrentUiLanguage() == 1028 && LoadStringW(instanceHandle, localisedName, localised, 260) > 0)
    AppendText(entry, MAX_PATH, localised);
  else
    AppendText(entry, MAX_PATH, name);
  SetShortcutEntry(slot, entry);
}

void LoadDefaultShortcuts() {
  WCHAR prefix[MAX_PATH];
  ProgramsPrefix(prefix);
  SetShortcutEntry(0, u"*.*");
  SetDefaultLink(1, prefix, kStringFileExplorerLink, u"File Explorer.lnk");
  SetDefaultLink(2, prefix, kStringCalculatorLink, u"Calculator.lnk");
  SetShortcutEntry(3, u"*.5");
  SetShortcutEntry(4, u"\\Windows\\BackLight.exe");
  SetShortcutEntry(5, u"*.7");
  // Must agree with the slots filled above, 0 to 5, since storing an entry does not change the
  // count.
  shortcutList.count = 6;
}

}  // namespace

void ProgramsFolderPrefix(const WCHAR* startMenu, const WCHAR* programs,
                          WCHAR (&prefix)[MAX_PATH]) {
  // "\Windows\Start Menu\Programs\" with the Start Menu "\Windows\Start Menu\" leaves "Programs\".
  if (StartsWithNoCase(programs, startMenu))
    CopyString(prefix, MAX_PATH, programs + TextLength(startMenu));
  else
    CopyString(prefix, MAX_PATH, u"Programs\\");
}

void LoadShortcutList() {
  shortcutList.count = 0;
  int count = 0;
  bool read = false;
  if (HKEY key = OpenKivoKey(nullptr)) {
    read = ReadRegNumber(key, u"NoOfApp", count);
    if (read) {
      // Keeps a larger stored number from driving the loop past the last slot.
      if (count > kShortcutSlots) count = kShortcutSlots;
      shortcutList.count = count;
      for (int i = 0; i < count; ++i) {
        WCHAR name[16];
        FormatSlotName(name, i);
        WCHAR text[260];  // 520 bytes
        // A value that cannot be read leaves its slot as it was, which is empty only if the list
        // was freed beforehand. The count still includes it, so later entries keep their
        // positions.
        if (ReadRegText(key, name, text, 260) >= 0) SetShortcutEntry(i, text);
      }
    }
    RegCloseKey(key);
  }
  // A negative count is an empty list on purpose; only a missing or zero count gets defaults.
  if (!read || count == 0) LoadDefaultShortcuts();
  if (shortcutList.count < 0) shortcutList.count = 0;
}

#ifndef KIVO_TODAY_PLUGIN
void SaveShortcutList() {
  HKEY key = CreateKivoKey(nullptr);
  if (!key) return;
  WriteRegNumber(key, u"NoOfApp", shortcutList.count);
  // An empty slot is skipped but its number is not reused: with slot 1 empty, slot 2 is still
  // written as "App2".
  for (int i = 0; i < shortcutList.count && i < kShortcutSlots; ++i) {
    if (!shortcutList.slots[i]) continue;
    WCHAR name[16];
    FormatSlotName(name, i);
    WriteRegString(key, name, shortcutList.slots[i]);
  }
  RegCloseKey(key);
}

// Belongs after SaveShortcutList: a reader that took the flag earlier would reload the old entries
// and miss the new ones.
void MarkShortcutListChanged() {
  if (HKEY key = CreateKivoKey(nullptr)) {
    WriteRegNumber(key, u"appchg", 1);
    RegCloseKey(key);
  }
}
#endif

bool TakeShortcutListChanged() {
  int changed = 0;
  bool read = false;
  if (HKEY key = OpenKivoKey(nullptr)) {
    read = ReadRegNumber(key, u"appchg", changed);
    RegCloseKey(key);
  }
  if (!read || changed != 1) return false;
  // Clearing the flag before returning means that a change marked while the caller reloads is kept
  // for the next call.
  if (HKEY key = CreateKivoKey(nullptr)) {
    WriteRegNumber(key, u"appchg", 0);
    RegCloseKey(key);
  }
  return true;
}
