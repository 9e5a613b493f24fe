// Menus: built by a program (CreatePopupMenu, AppendMenuW, InsertMenuW) or loaded from a MENU
// template (LoadMenuW; its top level is a bar whose items are the pop-ups, reached with
// GetSubMenu), and shown as a pop-up with TrackPopupMenu(Ex).
//
// TrackPopupMenuEx runs on the calling thread until the user chooses an item or leaves the
// menu: the owner first hears WM_INITMENUPOPUP (wParam the menu, lParam MAKELPARAM(0, FALSE);
// not with TPM_NONOTIFY), then the pop-up shows at (x, y) aligned as the TPM_ flags say, kept on
// the screen. The stylus going down outside the menu, Escape, or the owner's WM_CANCELMODE
// close it without a choice; a tap on an enabled command (or Enter on the highlighted one)
// chooses it; a tap on a pop-up item opens its menu beside it; Up and Down move the highlight,
// Right opens and Left closes a sub-menu. The chosen command is posted to the owner as
// WM_COMMAND (wParam MAKEWPARAM(id, 0), lParam 0), or with TPM_RETURNCMD returned instead. The
// caller's other windows keep getting their messages meanwhile.
//
// A menu belongs to the process that made it and goes when that process ends; DestroyMenu
// destroys its pop-ups with it.
#pragma once

#include "ppc/resources.h"
#include "ppc/user.h"

// Item flags beyond the template's (ppc/resources.h): how an item is named, and the zero states.
enum : UINT {
  MF_BYCOMMAND = 0x0000,
  MF_BYPOSITION = 0x0400,
  MF_ENABLED = 0x0000,
  MF_UNCHECKED = 0x0000,
};

enum : UINT {
  TPM_LEFTBUTTON = 0x0000,
  TPM_LEFTALIGN = 0x0000,
  TPM_CENTERALIGN = 0x0004,
  TPM_RIGHTALIGN = 0x0008,
  TPM_TOPALIGN = 0x0000,
  TPM_VCENTERALIGN = 0x0010,
  TPM_BOTTOMALIGN = 0x0020,
  TPM_NONOTIFY = 0x0080,
  TPM_RETURNCMD = 0x0100,
};

struct TPMPARAMS {
  UINT cbSize;
  RECT rcExclude;  // screen rectangle the menu should not cover (kept, not used for placement)
};
using LPTPMPARAMS = TPMPARAMS*;

enum : DWORD { ERROR_INVALID_MENU_HANDLE = 1401 };

PPCAPI HMENU CreateMenu();
PPCAPI HMENU CreatePopupMenu();
PPCAPI BOOL DestroyMenu(HMENU menu);
PPCAPI BOOL IsMenu(HMENU menu);
PPCAPI HMENU LoadMenuW(HINSTANCE instance, LPCWSTR name);
PPCAPI HMENU GetSubMenu(HMENU menu, int position);
PPCAPI int GetMenuItemCount(HMENU menu);
// The command id of the item at `position`; -1 (as UINT) for a pop-up or no such item.
PPCAPI UINT GetMenuItemID(HMENU menu, int position);
// Copies the item's text; returns the characters copied (0 when there is no such item).
PPCAPI int GetMenuStringW(HMENU menu, UINT item, LPWSTR text, int max, UINT flags);
// `item` is the command id (searched through the pop-ups too) or, with MF_BYPOSITION, the
// position. With MF_POPUP, `id` is the pop-up's menu, which then belongs to this one.
PPCAPI BOOL AppendMenuW(HMENU menu, UINT flags, UINT_PTR id, LPCWSTR text);
PPCAPI BOOL InsertMenuW(HMENU menu, UINT item, UINT flags, UINT_PTR id, LPCWSTR text);
// DeleteMenu destroys a pop-up item's menu; RemoveMenu leaves it to the caller.
PPCAPI BOOL DeleteMenu(HMENU menu, UINT item, UINT flags);
PPCAPI BOOL RemoveMenu(HMENU menu, UINT item, UINT flags);
// Return the item's previous state (MF_GRAYED | MF_DISABLED, or MF_CHECKED), or (UINT)-1 when
// there is no such item.
PPCAPI UINT EnableMenuItem(HMENU menu, UINT item, UINT flags);
PPCAPI DWORD CheckMenuItem(HMENU menu, UINT item, UINT flags);
PPCAPI UINT GetMenuState(HMENU menu, UINT item, UINT flags);

PPCAPI BOOL TrackPopupMenuEx(HMENU menu, UINT flags, int x, int y, HWND owner, LPTPMPARAMS params);
PPCAPI BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int reserved, HWND owner,
                           const RECT* rect);
// Closes the pop-up menu the calling thread shows, as if the user had left it.
PPCAPI BOOL EndMenu();
