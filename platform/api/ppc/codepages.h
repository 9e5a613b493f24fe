// Conversions between UTF-16 and the handset's 8-bit code pages. The ANSI code page of this
// handset is Windows-1252 (Western European); UTF-8 is available by its number.
#pragma once

#include "ppc/types.h"

enum : UINT {
  CP_ACP = 0,
  CP_OEMCP = 1,
  CP_UTF8 = 65001,
  CP_WINDOWS_1252 = 1252,
};

enum : DWORD { ERROR_NO_UNICODE_TRANSLATION = 1113 };

// Returns the number of bytes (or units) written, or needed when the output size is 0; 0 on an
// error (ERROR_INSUFFICIENT_BUFFER, ERROR_INVALID_PARAMETER). A length of -1 means the input is
// terminated and the terminator is converted too.
PPCAPI int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR wide, int wideLength,
                               char* narrow, int narrowSize, const char* defaultChar,
                               BOOL* usedDefaultChar);
PPCAPI int MultiByteToWideChar(UINT codePage, DWORD flags, const char* narrow, int narrowLength,
                               LPWSTR wide, int wideSize);
PPCAPI UINT GetACP();
