/*
 * Folds only A to Z while comparing two names, and lets a window's class name be tested the same
 * way.
 */
#include "profiles/WindowNames.h"

bool EqualNoCase(const WCHAR* a, const WCHAR* b) {
  auto lower = [](WCHAR c) { return c >= u'A' && c <= u'Z' ? WCHAR(c + 32) : c; };
  for (; *a && *b; ++a, ++b)
    if (lower(*a) != lower(*b)) return false;
  return *a == *b;
}

bool ClassNameIs(HWND window, const WCHAR* name) {
  WCHAR buffer[64] = {};
  GetClassNameW(window, buffer, 64);
  return EqualNoCase(buffer, name);
}
