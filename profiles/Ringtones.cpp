/*
 * Builds the paired ringtone lists, looks a stored sound up in them and turns a full name into the
 * path of an existing file. The hidden list and the visible one are matched by position alone, so
 * nothing may sort them or change one without the other. RingDirectory has to be loaded before the
 * lists are filled or a path is sought.
 */
#include "profiles/Ringtones.h"

#include <initializer_list>

#include "ppc/listbox.h"
#include "ppc/user.h"
#include "profiles/SoundSettings.h"
#include "profiles/WindowNames.h"

namespace {

constexpr WCHAR kWindowsFolder[] = u"\\Windows\\";

WCHAR LowerAscii(WCHAR c) { return c >= u'A' && c <= u'Z' ? WCHAR(c + 32) : c; }

bool BeginsWithNoCase(const WCHAR* text, const WCHAR* prefix) {
  for (; *prefix; ++text, ++prefix)
    if (!*text || LowerAscii(*text) != LowerAscii(*prefix)) return false;
  return true;
}

bool FileExists(const WCHAR* path) {
  const DWORD attributes = GetFileAttributesW(path);
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// Adds the name to both lists, or to neither.
void AddRingtone(HWND fullNames, HWND shownNames, const WCHAR* name) {
  // The visible name stops at the first dot, so Ring.old.wav shows as Ring.
  WCHAR shown[MAX_PATH];
  int i = 0;
  for (; name[i] && name[i] != u'.' && i < int{MAX_PATH} - 1; ++i) shown[i] = name[i];
  shown[i] = 0;
  const LRESULT position = SendMessageW(fullNames, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
  if (position < 0) return;
  // Takes the full name out again if the visible one was refused; otherwise later entries would be
  // one position apart.
  if (SendMessageW(shownNames, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(shown)) < 0)
    SendMessageW(fullNames, LB_DELETESTRING, static_cast<WPARAM>(position), 0);
}

// One search; `folder` is where the found names are, ending in a backslash.
void AddSearch(HWND fullNames, HWND shownNames, const WCHAR* pattern, const WCHAR* folder) {
  WIN32_FIND_DATAW found{};
  HANDLE search = FindFirstFileW(pattern, &found);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    WCHAR path[MAX_PATH];
    // The joined path serves just to test the length, as the lists take the bare name.
    if (JoinText(path, MAX_PATH, folder, found.cFileName))
      AddRingtone(fullNames, shownNames, found.cFileName);
  } while (FindNextFileW(search, &found));
  FindClose(search);
}

}  // namespace

bool JoinText(WCHAR* out, int capacity, const WCHAR* first, const WCHAR* second) {
  int n = 0;
  for (const WCHAR* part : {first, second}) {
    for (; *part; ++part) {
      // One unit is kept for the terminator: with capacity 5, ab and cde fail at the fifth
      // character and leave the output empty.
      if (n >= capacity - 1) {
        out[0] = 0;
        return false;
      }
      out[n++] = *part;
    }
  }
  out[n] = 0;
  return true;
}

void FillRingtoneLists(HWND fullNames, HWND shownNames) {
  AddSearch(fullNames, shownNames, u"\\Windows\\*.wav", kWindowsFolder);
  AddSearch(fullNames, shownNames, u"\\Windows\\*.mid", kWindowsFolder);
  AddSearch(fullNames, shownNames, u"\\Windows\\*.wma", kWindowsFolder);
  WCHAR folder[MAX_PATH], pattern[MAX_PATH];
  // Any extension counts here, unlike in the Windows folder.
  if (JoinText(folder, MAX_PATH, RingDirectory, u"\\") &&
      JoinText(pattern, MAX_PATH, folder, u"*.*"))
    AddSearch(fullNames, shownNames, pattern, folder);
}

int FindRingtone(HWND fullNames, const WCHAR* sound) {
  const LRESULT count = SendMessageW(fullNames, LB_GETCOUNT, 0, 0);
  if (count <= 0) return -1;
  if (sound[0] == u'*' && sound[1] == 0) return 0;
  int firstPrefix = -1;
  for (int i = 0; i < count; ++i) {
    WCHAR name[MAX_PATH] = {};
    const LRESULT length = SendMessageW(fullNames, LB_GETTEXTLEN, static_cast<WPARAM>(i), 0);
    if (length < 0 || length >= MAX_PATH) continue;
    SendMessageW(fullNames, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(name));
    if (EqualNoCase(name, sound)) return i;
    // The search goes on after a prefix match because a later exact match wins: for Ring, a list
    // of Ringer.wav and ring gives 1.
    if (firstPrefix < 0 && BeginsWithNoCase(name, sound)) firstPrefix = i;
  }
  return firstPrefix;
}

bool RingtoneFile(const WCHAR* name, WCHAR (&path)[MAX_PATH]) {
  if (JoinText(path, MAX_PATH, kWindowsFolder, name) && FileExists(path)) return true;
  WCHAR folder[MAX_PATH];
  if (JoinText(folder, MAX_PATH, RingDirectory, u"\\") && JoinText(path, MAX_PATH, folder, name) &&
      FileExists(path))
    return true;
  path[0] = 0;
  return false;
}
