/*
 * Extracts one icon of the requested size from a file, answering null for a null or empty path or
 * a failed extraction.
 */
#include "ppc/shellapi.h"
#include "shortcuts/ShortcutIcons.h"

HICON ExtractFileIcon(const WCHAR* file, int index, IconSize size) {
  if (!file || !file[0]) return nullptr;
  HICON large = nullptr, small = nullptr;
  if (size == IconSize::Large) {
    if (ExtractIconExW(file, index, &large, nullptr, 1) == 0) return nullptr;
    return large;
  }
  if (ExtractIconExW(file, index, nullptr, &small, 1) == 0) return nullptr;
  return small;
}
