// The clipboard, and the local memory blocks its data travels in.
//
// One clipboard for the whole device. A program opens it for a window (OpenClipboard fails while
// another thread has it open), empties it to become its owner, puts data on it and closes it.
// SetClipboardData takes a block from LocalAlloc and owns it from then on (the caller must not
// free it); the clipboard frees it when it is next emptied. GetClipboardData hands out the
// clipboard's own block, valid until the clipboard is emptied. A thread that ends with the
// clipboard open closes it. CF_UNICODETEXT data is UTF-16 text ending in a NUL.
#pragma once

#include "ppc/heap.h"
#include "ppc/types.h"
#include "ppc/user.h"

enum : UINT {
  CF_TEXT = 1,
  CF_BITMAP = 2,
  CF_UNICODETEXT = 13,
};

enum : DWORD { ERROR_CLIPBOARD_NOT_OPEN = 1418 };

PPCAPI BOOL OpenClipboard(HWND owner);
PPCAPI BOOL CloseClipboard();
// Frees the data on the clipboard; the window that opened it becomes its owner.
PPCAPI BOOL EmptyClipboard();
// Returns `data`, or NULL when the clipboard is not open by this thread or `data` is null.
PPCAPI HLOCAL SetClipboardData(UINT format, HLOCAL data);
PPCAPI HLOCAL GetClipboardData(UINT format);
PPCAPI BOOL IsClipboardFormatAvailable(UINT format);
PPCAPI int CountClipboardFormats();
PPCAPI HWND GetClipboardOwner();
