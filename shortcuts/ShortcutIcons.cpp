/*
 * Finds an icon by following text references until they end in a file and an icon number, which
 * ExtractFileIcon turns into a picture. A shortcut entry goes through its link file, the icon
 * reference after '?', and then its program or shell alias; a file type goes through two registry
 * keys. ParseIconNumber reads the number on both routes.
 */
#include "shortcuts/ShortcutIcons.h"

#include <climits>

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

namespace {

// The deliverable's own document-and-magnifier picture, which the shell's ceshell.dll icon
// -8213 stands for.
HICON DocumentSearchIcon(IconSize size) {
#ifdef KIVO_TODAY_PLUGIN
  const int side = size == IconSize::Large ? 32 : 16;
#else
  const int side = 16;
#endif
  return reinterpret_cast<HICON>(
      LoadImageW(instanceHandle, MAKEINTRESOURCE(kIconDocumentSearch), IMAGE_ICON, side, side, 0));
}

// Negative numbers are resource ids, here in outres.dll, which ShortcutIconForLink opens in place
// of the program. Other arguments keep the number found so far.
int OutlookIconIndex(const WCHAR* arguments, int index) {
  if (EqualNoCase(arguments, u"Contacts")) return -10000;
  if (EqualNoCase(arguments, u"Calendar")) return -10002;
  if (EqualNoCase(arguments, u"Tasks")) return -10001;
  return index;
}

}  // namespace

// Gathers the digits as a positive magnitude capped at 2147483648 and applies the sign last. So
// "-2147483648" gives INT_MIN, the same digits without the minus give INT_MAX, and text without
// digits gives 0.
int ParseIconNumber(const WCHAR* text, const WCHAR** end) {
  const bool negative = *text == u'-';
  if (negative) ++text;
  // Accumulated as a negative number so that INT_MIN itself fits; longer digit runs stay at the
  // limit instead of overflowing.
  long long value = 0;
  for (; *text >= u'0' && *text <= u'9'; ++text) {
    value = value * 10 + (*text - u'0');
    if (value > static_cast<long long>(INT_MAX) + 1) value = static_cast<long long>(INT_MAX) + 1;
  }
  if (end) *end = text;
  if (negative) return static_cast<int>(-value);
  return value > INT_MAX ? INT_MAX : static_cast<int>(value);
}

HICON ShortcutIconForLink(const WCHAR* entry, IconSize size) {
  WCHAR path[MAX_PATH];
  StartMenuPath(nullptr, path);
  AppendText(path, MAX_PATH, entry);
  WCHAR text[kCommandTextLength + 1];
  ReadLinkTarget(path, text);
  WCHAR program[kProgramLength + 1];
  WCHAR arguments[kArgumentsLength + 1];
  SplitCommandLine(text, program, &arguments);
  int index = 0;

  const WCHAR* question = nullptr;
  for (const WCHAR* c = program; *c; ++c)
    if (*c == u'?') {
      question = c;
      break;
    }
  // For ":name?ceshell.dll,-8213" the file is "ceshell.dll" and the index -8213. The copy fits
  // because iconFile is as large as program, which holds the whole reference.
  if (question) {
    WCHAR iconFile[kProgramLength + 1];
    int n = 0;
    const WCHAR* c = question + 1;
    for (; *c >= 32 && *c != u','; ++c) iconFile[n++] = *c;
    iconFile[n] = 0;
    if (*c == u',') ++c;
    index = *c >= 32 ? ParseIconNumber(c) : 0;
    // When this extraction fails, index keeps its value and is used again for the program's own
    // icon below.
    if (HICON icon = ExtractFileIcon(iconFile, index, size)) return icon;
    if (EqualNoCase(iconFile, u"ceshell.dll") && index == -8213) return DocumentSearchIcon(size);
  }

  const bool outlook = EqualNoCase(program, u"\\Windows\\poutlook.exe");
  if (outlook) {
    index = OutlookIconIndex(arguments, index);
  } else if (program[0] == u':') {
    // The alias needs its own buffer, because ResolveShellAlias empties program before it looks
    // the alias up.
    WCHAR alias[kProgramLength + 1];
    int n = 0;
    for (; program[n] >= 32 && program[n] != u'?'; ++n) alias[n] = program[n];
    alias[n] = 0;
    ResolveShellAlias(alias, program, &arguments);
    // An alias may name another alias. Only this one further step is taken, so aliases that point
    // at each other cannot loop, and the null keeps the arguments found by the first step.
    if (program[0] == u':') {
      CopyString(alias, kProgramLength + 1, program);
      ResolveShellAlias(alias, program, nullptr);
    }
  }
  return ExtractFileIcon(outlook ? u"\\windows\\outres.dll" : program, index, size);
}

HICON FileTypeIcon(const WCHAR* extension, IconSize size) {
  WCHAR name[MAX_PATH];
  CopyString(name, MAX_PATH, extension);
  for (WCHAR* c = name; *c; ++c)
    if (*c >= u'A' && *c <= u'Z') *c = static_cast<WCHAR>(*c + 32);

  WCHAR typeName[128] = {};  // 256 bytes
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CLASSES_ROOT, name, 0, KEY_READ, &key) != ERROR_SUCCESS) return nullptr;
  const int typeLength = ReadRegText(key, nullptr, typeName, 128);
  RegCloseKey(key);
  if (typeLength <= 0) return nullptr;

  WCHAR iconKey[MAX_PATH];
  CopyString(iconKey, MAX_PATH, typeName);
  AppendText(iconKey, MAX_PATH, u"\\DefaultIcon");
  WCHAR value[130] = {};  // 260 bytes
  if (RegOpenKeyExW(HKEY_CLASSES_ROOT, iconKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return nullptr;
  const int valueLength = ReadRegText(key, nullptr, value, 130);
  RegCloseKey(key);
  if (valueLength <= 0) return nullptr;

  int index = 0;
  // Cuts the value at its first comma: "\Windows\a.dll,-5" becomes the file "\Windows\a.dll" and
  // index -5. Without a comma the index stays 0.
  for (WCHAR* c = value; *c; ++c)
    if (*c == u',') {
      *c = 0;
      index = ParseIconNumber(c + 1);
      break;
    }
  return ExtractFileIcon(value, index, size);
}
