// A program's local heap: blocks that the platform allocates for a caller (the property
// database's reallocating reads) and that the caller frees, or that a program allocates itself.
#pragma once

#include "ppc/types.h"

using HLOCAL = void*;

enum : UINT {
  LMEM_FIXED = 0x0000,
  LMEM_MOVEABLE = 0x0002,
  LMEM_ZEROINIT = 0x0040,
  LPTR = LMEM_FIXED | LMEM_ZEROINIT,
};

PPCAPI HLOCAL LocalAlloc(UINT flags, UINT bytes);
PPCAPI HLOCAL LocalReAlloc(HLOCAL block, UINT bytes, UINT flags);
PPCAPI HLOCAL LocalFree(HLOCAL block);  // null on success, as on the handset
PPCAPI UINT LocalSize(HLOCAL block);
