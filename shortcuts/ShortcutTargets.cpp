/*
 * Turns a shortcut file or shell alias into a program and its arguments. ReadLinkTarget takes the
 * command out of the file, SplitCommandLine divides it, and ResolveShellAlias finds an alias in
 * the registry and divides its value the same way. Results go into the caller's fixed arrays, cut
 * to fit, and a failed read or lookup shows as an empty string rather than an error code. The text
 * and path helpers here also serve the code that loads the list and finds icons.
 */
#include "shortcuts/ShortcutTargets.h"

#include "ppc/kernel.h"
#include "ppc/registry.h"
#include "profiles/KivoRegistry.h"
#include "profiles/WindowNames.h"

int TextLength(const WCHAR* text) {
  int n = 0;
  while (text[n]) ++n;
  return n;
}

// `capacity` counts the terminator, so at most capacity - 1 characters remain and a longer source
// is cut.
void AppendText(WCHAR* target, int capacity, const WCHAR* source) {
  int n = 0;
  while (n < capacity - 1 && target[n]) ++n;
  for (int i = 0; n < capacity - 1 && source[i]; ++i) target[n++] = source[i];
  if (capacity > 0) target[n] = 0;
}

void StartMenuPath(HWND owner, WCHAR (&path)[MAX_PATH]) {
  path[0] = 0;
  if (!SHGetSpecialFolderPath(owner, path, CSIDL_STARTMENU, FALSE)) path[0] = 0;
  path[MAX_PATH - 1] = 0;
  int n = TextLength(path);
  // Callers append a relative entry directly, so the backslash is added even when the folder
  // lookup failed and the path is just "\".
  if (n == 0 || path[n - 1] != u'\\') AppendText(path, MAX_PATH, u"\\");
}

void ReadLinkTarget(const WCHAR* path, WCHAR (&text)[kCommandTextLength + 1]) {
  text[0] = 0;
  HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  bool hashSeen = false;
  int n = 0;
  for (;;) {
    unsigned char byte = 0;
    DWORD read = 0;
    if (!ReadFile(file, &byte, 1, &read, nullptr) || read != 1) break;
    if (!hashSeen) {
      // Everything up to and including the first '#' is skipped: "20#\Windows\a.exe" gives
      // "\Windows\a.exe". Later '#' characters belong to the command.
      hashSeen = byte == '#';
      continue;
    }
    // A control character such as the line break ends the command.
    if (byte < 32) break;
    // A command longer than the text may hold is cut at the limit; nothing is written past it.
    if (n == kCommandTextLength) break;
    text[n++] = static_cast<WCHAR>(byte);
  }
  text[n] = 0;
  CloseHandle(file);
}

namespace {

bool IsExeAt(const WCHAR* text) {
  // Compares one character at a time so that a text ending inside ".EXE" is never read past its
  // terminator.
  const WCHAR* exe = u".exe";
  for (int i = 0; i < 4; ++i) {
    WCHAR c = text[i];
    if (c >= u'A' && c <= u'Z') c = WCHAR(c + 32);
    if (c != exe[i]) return false;
  }
  return true;
}

}  // namespace

// The program ends after ".exe", or at a space if the text does not begin with a quote. For "\My
// Docs\a.EXE" -x with its quotes, the program is \My Docs\a.exe and the arguments are -x. Quotes
// are dropped from both parts.
void SplitCommandLine(const WCHAR* text, WCHAR (&program)[kProgramLength + 1],
                      WCHAR (*arguments)[kArgumentsLength + 1]) {
  program[0] = 0;
  if (arguments) (*arguments)[0] = 0;
  const bool quoted = text[0] == u'"';
  int i = 0, n = 0;
  auto put = [&](WCHAR c) {
    // Characters beyond the limit are dropped while reading goes on, so the arguments are still
    // found after an overlong program.
    if (n < kProgramLength) program[n++] = c;
  };
  while (text[i]) {
    WCHAR c = text[i];
    if (c == u'"') {
      ++i;
      continue;
    }
    if (c == u'.' && IsExeAt(text + i)) {
      for (const WCHAR* e = u".exe"; *e; ++e) put(*e);
      i += 4;
      break;
    }
    if (c == u' ' && !quoted) break;
    put(c);
    ++i;
  }
  program[n] = 0;
  while (text[i] == u'"' || text[i] == u' ') ++i;
  if (!arguments) return;
  int a = 0;
  for (; text[i]; ++i)
    if (text[i] != u'"' && a < kArgumentsLength) (*arguments)[a++] = text[i];
  (*arguments)[a] = 0;
}

// `alias` must not point into `program`, which is emptied before the alias is used. A missing key
// or value leaves both outputs empty.
void ResolveShellAlias(const WCHAR* alias, WCHAR (&program)[kProgramLength + 1],
                       WCHAR (*arguments)[kArgumentsLength + 1]) {
  program[0] = 0;
  if (arguments) (*arguments)[0] = 0;
  WCHAR keyName[MAX_PATH] = u"SOFTWARE\\Microsoft\\Shell\\Rai\\";
  AppendText(keyName, MAX_PATH, alias);
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, keyName, 0, KEY_READ, &key) != ERROR_SUCCESS) return;
  WCHAR value[kAliasValueLength + 1] = {};
  if (ReadRegText(key, u"1", value, kAliasValueLength + 1) > 0)
    SplitCommandLine(value, program, arguments);
  RegCloseKey(key);
}

// Answers 1033 when the key or the value cannot be read, so SetDefaultLink then uses its built-in
// names.
int CurrentUiLanguage() {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, u"MUI", 0, KEY_READ, &key) != ERROR_SUCCESS) return 1033;
  int language = 1033;
  if (!ReadRegNumber(key, u"CurLang", language)) language = 1033;
  RegCloseKey(key);
  return language;
}
