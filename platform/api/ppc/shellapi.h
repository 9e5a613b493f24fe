// Icons of files: ExtractIconExW takes the icons a program or library file carries,
// SHGetFileInfoW the icon (and names) the shell shows for any file or folder.
#pragma once

#include "ppc/gdi.h"
#include "ppc/types.h"

// The icons of `file`, by position (index 0 and up, `count` of them) or, with a negative
// index, the one icon whose resource id is -index. Each icon comes as a large (32 x 32) and a
// small (16 x 16) picture, written to `large` and `small` where they are not null; the handles
// are the caller's (DestroyIcon). Returns the number of icons taken, 0 when the file does not
// exist or has none there. With index -1 and both arrays null, returns how many icons the file
// has.
PPCAPI UINT ExtractIconExW(LPCWSTR file, int index, HICON* large, HICON* small, UINT count);
inline UINT ExtractIconEx(LPCWSTR file, int index, HICON* large, HICON* small, UINT count) {
  return ExtractIconExW(file, index, large, small, count);
}

enum : UINT {
  SHGFI_LARGEICON = 0x000,
  SHGFI_SMALLICON = 0x001,
  SHGFI_ICON = 0x100,
  SHGFI_DISPLAYNAME = 0x200,
  SHGFI_TYPENAME = 0x400,
  SHGFI_ATTRIBUTES = 0x800,
};

struct SHFILEINFO {
  HICON hIcon;
  int iIcon;
  DWORD dwAttributes;
  WCHAR szDisplayName[260];
  WCHAR szTypeName[80];
};

// What the shell shows for `path`, as `flags` ask: SHGFI_ICON the icon (small with
// SHGFI_SMALLICON; a program's first icon, a folder's or a document type's "DefaultIcon", else
// the plain document), SHGFI_DISPLAYNAME the name, SHGFI_TYPENAME "Folder", "Application" or
// the file type's name, SHGFI_ATTRIBUTES the file attributes. `size` must be
// sizeof(SHFILEINFO). Returns non-zero when the path exists, 0 otherwise. The icon is the
// caller's (DestroyIcon).
PPCAPI DWORD_PTR SHGetFileInfoW(LPCWSTR path, DWORD fileAttributes, SHFILEINFO* info, UINT size,
                                UINT flags);
inline DWORD_PTR SHGetFileInfo(LPCWSTR path, DWORD attributes, SHFILEINFO* info, UINT size,
                               UINT flags) {
  return SHGetFileInfoW(path, attributes, info, size, flags);
}
