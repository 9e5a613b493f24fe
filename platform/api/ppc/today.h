// The Today screen's item contract: what the Today screen (the host, window class
// "DesktopExplorerWindow") offers to the libraries that draw items on it, and what it expects of
// them.
//
// Registration. Each item has a key HKLM\Software\Microsoft\Today\Items\<name> with the values
//   "DLL"     REG_SZ     the library's device path (a bare file name is looked up in \Windows)
//   "Type"    REG_DWORD  the item type, TODAY_ITEM_CUSTOM for a library item
//   "Enabled" REG_DWORD  1 shown, 0 hidden (the Today settings page switches it)
//   "Options" REG_DWORD  1 when the library has an options dialog
//   "Order"   REG_DWORD  position among the items, smallest first (ties by name)
//   "Flags"   REG_DWORD  handed to the library unchanged in grfFlags
//
// Life of an item. The host loads the library (LoadLibraryW), fills one TODAYLISTITEM for it and
// calls the export with ordinal TODAY_ORDINAL_INITIALIZE_ITEM with that record and the host
// window. The library creates its item window as a child of the host window and returns it (or
// null: the item shows nothing). The host keeps the record at the same address for as long as
// the item is loaded, so a library may keep the pointer. From then on the host talks to the item
// only through messages:
//   - every 2 s while the Today screen is up, WM_TODAYCUSTOM_QUERYREFRESHCACHE with wParam the
//     item record; the item may change the record's cyp (its height) and answers TRUE to have
//     the host lay the items out again and redraw it, FALSE when nothing changed;
//   - WM_TODAYCUSTOM_CLEARCACHE (wParam the record) just before the item is unloaded;
//   - the selection messages when the user moves the keyboard selection onto or off the item.
// Items are stacked from the top of the host window in their order, each as wide as the host
// window and cyp pixels high. Before unloading, the host sends WM_TODAYCUSTOM_CLEARCACHE,
// destroys the item window if it is still there, and frees the library.
//
// Requests an item sends to its parent (the host window). TODAYM_GETCOLOR and
// TODAYM_DRAWWATERMARK mean what they say here only to the host window: other windows use the
// same numbers (WM_USER + 100, + 101) for their own purposes.
//
// Options. When "Options" is 1, the Today settings page offers an Options button for the item;
// it shows the library's dialog template TODAY_OPTIONS_DIALOG_ID with the export of ordinal
// TODAY_ORDINAL_OPTIONS_DIALOG_PROC as its dialog procedure, owned by the settings page; the
// WM_INITDIALOG lParam is the item record.
//
// Exporting by ordinal. A library lists its exports in the ordinal table of its module
// descriptor (ppc/module.h):
//     const PpcOrdinalExport kExports[] = {
//         {TODAY_ORDINAL_INITIALIZE_ITEM, reinterpret_cast<FARPROC>(&InitializeCustomItem)},
//         {TODAY_ORDINAL_OPTIONS_DIALOG_PROC,
//         reinterpret_cast<FARPROC>(&CustomItemOptionsDlgProc)},
//     };
// and the host finds them with GetProcAddressW(module, PPC_ORDINAL(240)).
#pragma once

#include "ppc/gdi.h"
#include "ppc/types.h"

// --- The item record ---------------------------------------------------------------------------

enum : UINT {
  TODAY_MAX_ITEM_NAME = 32,
  TODAY_MAX_PATH = 260,
};

// Item types as stored in the "Type" value. The host loads a library only for TODAY_ITEM_CUSTOM;
// the other types are the built-in items of the handset's own Today screen.
enum TODAYLISTITEMTYPE : DWORD {
  TODAY_ITEM_OWNER_INFO = 0,
  TODAY_ITEM_APPOINTMENTS = 1,
  TODAY_ITEM_MAIL = 2,
  TODAY_ITEM_TASKS = 3,
  TODAY_ITEM_CUSTOM = 4,
  TODAY_ITEM_NONE = 5,
};

// The host's record of one item. The host fills every field before it calls the library's
// initialisation; the library reads fEnabled and hinstDLL and may write cyp (the height it wants)
// at any time it is called with the record, and may keep its own data in prgbCachedData /
// cbCachedData (the host never looks inside and clears them on unload).
struct TODAYLISTITEM {
  WCHAR szName[TODAY_MAX_ITEM_NAME];  // the registry key name of the item
  TODAYLISTITEMTYPE tlit;             // "Type"
  DWORD dwOrder;                      // "Order"
  DWORD cyp;                          // the item's height in pixels, written by the item
  BOOL fEnabled;                      // "Enabled"
  BOOL fOptions;                      // "Options": the library has an options dialog
  DWORD grfFlags;                     // "Flags", unchanged
  WCHAR szDLLPath[TODAY_MAX_PATH];    // the library's device path as registered
  HINSTANCE hinstDLL;                 // the loaded library's instance handle
  HWND hwndCustom;                    // the item window the library returned
  BOOL fSizeOnDraw;                   // reserved for the host; always 0 here
  BYTE* prgbCachedData;               // the item's own data, opaque to the host
  DWORD cbCachedData;
};
using PTODAYLISTITEM = TODAYLISTITEM*;

// --- Messages the host sends to an item window ---------------------------------------------------

enum : UINT {
  // wParam: the item record. The item is about to be unloaded; it drops what it cached.
  WM_TODAYCUSTOM_CLEARCACHE = 0x0400 + 242,  // 1266
  // wParam: the item record. Answer TRUE to be re-measured (cyp read again) and redrawn.
  WM_TODAYCUSTOM_QUERYREFRESHCACHE = 0x0400 + 243,  // 1267
  // wParam: the key that moved the selection onto the item (VK_UP, VK_DOWN or 0 for a tap);
  // lParam: the item record. Answer TRUE to take the selection, FALSE to be skipped.
  WM_TODAYCUSTOM_RECEIVEDSELECTION = 0x0400 + 244,  // 1268
  // The selection has left the item. Answer 0.
  WM_TODAYCUSTOM_LOSTSELECTION = 0x0400 + 245,  // 1269
  // wParam: the navigation key (VK_UP or VK_DOWN) pressed while the item holds the selection.
  // Answer TRUE when the item moved its own inner selection, FALSE to let the host move on.
  WM_TODAYCUSTOM_USERNAVIGATION = 0x0400 + 246,  // 1270
  // wParam: the action key (VK_RETURN) pressed while the item holds the selection. Answer 0.
  WM_TODAYCUSTOM_ACTION = 0x0400 + 247,  // 1271
};

// --- Requests an item sends to the host window
// ----------------------------------------------------

enum : UINT {
  // wParam: a TODAYCOLOR_ id; answers the COLORREF the Today screen uses for it.
  TODAYM_GETCOLOR = 0x0400 + 100,  // 1124
  // lParam: a TODAYDRAWWATERMARKINFO; the host fills its rectangle of its device context with the
  // Today background, as it shows behind that part of the item window. Answers TRUE.
  TODAYM_DRAWWATERMARK = 0x0400 + 101,  // 1125
  // wParam: the item window. The item took the selection itself (after a tap); the host moves
  // its selection there. Answers 0.
  TODAYM_TOOKSELECTION = 0x0400 + 102,  // 1126
};

// Colour ids of TODAYM_GETCOLOR.
enum : WPARAM {
  TODAYCOLOR_TEXT = 0x10000004,             // item text
  TODAYCOLOR_LINE = 0x10000006,             // separator and frame lines
  TODAYCOLOR_HIGHLIGHT = 0x10000022,        // background of the selected item
  TODAYCOLOR_HIGHLIGHTEDTEXT = 0x10000023,  // text on the selected item
};

// The record of TODAYM_DRAWWATERMARK, in this field order.
struct TODAYDRAWWATERMARKINFO {
  HDC hdc;    // the item's device context to draw into
  RECT rc;    // the rectangle to fill, in that device context's coordinates
  HWND hwnd;  // the item window
};

// --- The library's exports
// -------------------------------------------------------------------------

enum : WORD {
  TODAY_ORDINAL_INITIALIZE_ITEM = 240,
  TODAY_ORDINAL_OPTIONS_DIALOG_PROC = 241,
};

// The dialog template id the host shows as an item's options dialog.
enum : WORD { TODAY_OPTIONS_DIALOG_ID = 500 };

// Ordinal 240: creates the item window as a child of `parent` and returns it, or null when the
// item is disabled or has nothing to show.
using PFNCUSTOMINITIALIZEITEM = HWND (*)(TODAYLISTITEM* item, HWND parent);
// Ordinal 241: the dialog procedure of the options dialog (the shape of DLGPROC, ppc/dialogs.h).
using PFNCUSTOMOPTIONSDLGPROC = std::intptr_t (*)(HWND dialog, UINT message, WPARAM wParam,
                                                  LPARAM lParam);
