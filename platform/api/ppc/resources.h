// Module resources: string tables, menus, dialog templates, icons and bitmaps that a module
// carries and that programs find through its instance handle. The resource compiler (rescomp)
// turns a module's resource source text into the table of its descriptor (PpcModuleInfo::
// resources); the functions below read that table.
//
// Resource data layouts. Every number is little-endian; every string is UTF-16; resource data
// starts on a 4-byte boundary.
//
// RT_STRING (6): one resource per string id, the string's characters without a terminator (an
//   empty string has size 0). The compiler places a terminator after the data, outside its
//   size, so the pointer LoadStringW hands out with a zero buffer size also reads as a string.
//   The string table of language 1028 is stored with language 1028, the neutral one with 0.
//
// RT_MENU (4): the classic menu template. A header of two WORDs (version 0, offset 0), then the
//   top-level items. Each item starts with a WORD of flags (MF_ values below). A pop-up
//   (MF_POPUP) is followed by its text (NUL-terminated) and then its own items; any other item by
//   a WORD command id and its text. MF_END marks the last item of a level. A separator has
//   MF_SEPARATOR, id 0 and an empty text.
//
// RT_DIALOG (5): the classic dialog template.
//   DWORD style (DS_SETFONT when a font is given), DWORD extended style, WORD item count,
//   short x, y, cx, cy in dialog units, the menu (WORD 0 = none, or 0xFFFF and a WORD id, or a
//   NUL-terminated name), the window class (WORD 0 = the dialog class, or a name), the caption
//   (NUL-terminated); with DS_SETFONT a WORD point size and the face name (NUL-terminated).
//   Then each item, starting on a 4-byte boundary counted from the start of the template:
//   DWORD style, DWORD extended style, short x, y, cx, cy, WORD id, the class (0xFFFF and a WORD
//   atom: Button 0x80, Edit 0x81, Static 0x82, ListBox 0x83, ScrollBar 0x84, ComboBox 0x85; or a
//   NUL-terminated name such as "SysListView32"), the text (0xFFFF and a WORD resource id, as a
//   static icon names its picture, or a NUL-terminated string), and a WORD of creation data: 0
//   for none, else the size in bytes of the creation data counting that WORD.
//
// RT_GROUP_ICON (14): an icon as a list of images. WORD 0, WORD 1 (icon), WORD image count, then
//   per image WORD width, WORD height, WORD id of its RT_ICON resource, WORD 0.
// RT_ICON (3): one icon image. DWORD width, DWORD height, then width x height DWORD pixels
//   0xAARRGGBB, top row first; alpha 0xFF is opaque, 0x00 transparent (the compiler writes
//   nothing in between). The compiler numbers a module's RT_ICON images from 1.
//
// RT_BITMAP (2): DWORD width, DWORD height, then width x height DWORD pixels 0x00RRGGBB, top row
//   first. A bitmap has no transparency; a colour key (magenta, say) is just a colour.
#pragma once

#include "ppc/gdi.h"
#include "ppc/module.h"
#include "ppc/types.h"

// A resource id written where the functions take a name.
#define MAKEINTRESOURCE(id) (reinterpret_cast<LPCWSTR>(static_cast<std::uintptr_t>(id)))
#define MAKEINTRESOURCEW(id) MAKEINTRESOURCE(id)
#define IS_INTRESOURCE(name) ((reinterpret_cast<std::uintptr_t>(name) >> 16) == 0)

// Resource type numbers, as PpcResource::type stores them.
enum : WORD {
  PPC_RT_CURSOR = 1,
  PPC_RT_BITMAP = 2,
  PPC_RT_ICON = 3,
  PPC_RT_MENU = 4,
  PPC_RT_DIALOG = 5,
  PPC_RT_STRING = 6,
  PPC_RT_ACCELERATOR = 9,
  PPC_RT_RCDATA = 10,
  PPC_RT_GROUP_CURSOR = 12,
  PPC_RT_GROUP_ICON = 14,
};

#define RT_CURSOR MAKEINTRESOURCE(PPC_RT_CURSOR)
#define RT_BITMAP MAKEINTRESOURCE(PPC_RT_BITMAP)
#define RT_ICON MAKEINTRESOURCE(PPC_RT_ICON)
#define RT_MENU MAKEINTRESOURCE(PPC_RT_MENU)
#define RT_DIALOG MAKEINTRESOURCE(PPC_RT_DIALOG)
#define RT_STRING MAKEINTRESOURCE(PPC_RT_STRING)
#define RT_ACCELERATOR MAKEINTRESOURCE(PPC_RT_ACCELERATOR)
#define RT_RCDATA MAKEINTRESOURCE(PPC_RT_RCDATA)
#define RT_GROUP_CURSOR MAKEINTRESOURCE(PPC_RT_GROUP_CURSOR)
#define RT_GROUP_ICON MAKEINTRESOURCE(PPC_RT_GROUP_ICON)

// Menu item flags as the menu template stores them.
enum : WORD {
  MF_STRING = 0x0000,
  MF_GRAYED = 0x0001,
  MF_DISABLED = 0x0002,
  MF_CHECKED = 0x0008,
  MF_POPUP = 0x0010,
  MF_MENUBARBREAK = 0x0020,
  MF_MENUBREAK = 0x0040,
  MF_END = 0x0080,
  MF_SEPARATOR = 0x0800,
};

// The dialog style that says a font follows the caption in a dialog template.
enum : DWORD { DS_SETFONT = 0x40 };

// The class atoms a dialog item may name instead of a class name.
enum : WORD {
  PPC_ATOM_BUTTON = 0x80,
  PPC_ATOM_EDIT = 0x81,
  PPC_ATOM_STATIC = 0x82,
  PPC_ATOM_LISTBOX = 0x83,
  PPC_ATOM_SCROLLBAR = 0x84,
  PPC_ATOM_COMBOBOX = 0x85,
};

// LoadImageW.
enum : UINT {
  IMAGE_BITMAP = 0,
  IMAGE_ICON = 1,
  IMAGE_CURSOR = 2,
};
enum : UINT {
  LR_DEFAULTCOLOR = 0x0000,
  LR_MONOCHROME = 0x0001,
  LR_LOADFROMFILE = 0x0010,
  LR_DEFAULTSIZE = 0x0040,
  LR_SHARED = 0x8000,
};

enum : DWORD {
  ERROR_RESOURCE_DATA_NOT_FOUND = 1812,
  ERROR_RESOURCE_TYPE_NOT_FOUND = 1813,
  ERROR_RESOURCE_NAME_NOT_FOUND = 1814,
  ERROR_RESOURCE_LANG_NOT_FOUND = 1815,
};

struct PpcResourceInfo_;
using HRSRC = PpcResourceInfo_*;
using HGLOBAL = HANDLE;

// Every function fails on a null instance handle with ERROR_RESOURCE_NAME_NOT_FOUND and on a
// handle that names no loaded module with ERROR_INVALID_HANDLE. Names are resource ids
// (MAKEINTRESOURCE(id)) or their text form "#id"; the modules carry no named resources.

// The resource of that type and id: the table of the user-interface language (1028 when MUI
// CurLang is 1028, else the neutral table) first, then the neutral one, then any.
PPCAPI HRSRC FindResourceW(HMODULE module, LPCWSTR name, LPCWSTR type);
// The resource's data; it stays valid while the module is loaded. No unlocking or freeing is
// needed.
PPCAPI HGLOBAL LoadResource(HMODULE module, HRSRC resource);
PPCAPI LPVOID LockResource(HGLOBAL data);
PPCAPI DWORD SizeofResource(HMODULE module, HRSRC resource);

// String `id` of the table chosen by HKCU\MUI CurLang (1028: the 1028 table, with the neutral
// table for strings it lacks; anything else or missing: the neutral table). Copies at most
// max - 1 characters and a terminator and returns the number of characters copied. With max 0,
// stores a pointer to the read-only string in *(LPCWSTR*)buffer instead and returns its full
// length. Returns 0 when the string does not exist; a null buffer or a negative max fail with
// ERROR_INVALID_PARAMETER.
PPCAPI int LoadStringW(HINSTANCE instance, UINT id, LPWSTR buffer, int max);

// The icon's natural image: on the handset that is the 32 x 32 one, or the image nearest that
// size when the icon has no 32 x 32 image. The handle is the caller's: DestroyIcon releases it.
PPCAPI HICON LoadIconW(HINSTANCE instance, LPCWSTR name);
// IMAGE_ICON: the icon's image nearest cx x cy (by the larger side; 0 or LR_DEFAULTSIZE means
// the natural 32), unscaled, so that the pixels stay as drawn. IMAGE_BITMAP: the bitmap at its
// own size (cx and cy are not used). LR_LOADFROMFILE and IMAGE_CURSOR are not supported
// (ERROR_NOT_SUPPORTED). The handle is the caller's (DestroyIcon / DeleteObject).
PPCAPI HANDLE LoadImageW(HINSTANCE instance, LPCWSTR name, UINT type, int cx, int cy, UINT flags);
PPCAPI HBITMAP LoadBitmapW(HINSTANCE instance, LPCWSTR name);

// The resource table the compiler generates for a module (the default names; `rescomp --name`
// chooses others). A module's descriptor passes them as its resources.
const PpcResource* ppc_module_resources();
DWORD ppc_module_resource_count();
