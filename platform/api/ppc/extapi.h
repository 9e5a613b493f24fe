// The cellular extension library cellcore.dll: what a program needs to call it. The library is
// loaded with LoadLibraryW(u"cellcore.dll") and its functions are found by ordinal.
//
// Ordinal 45, the current-operator query: LONG (HLINE line, LINEOPERATOR* record) on a line
// opened with the extension version 0x00010000 negotiated. It answers 0 with the operator the
// handset is registered with (an empty long name while there is no service),
// LINEERR_OPERATIONUNAVAIL or LINEERR_RESOURCEUNAVAIL while the radio cannot tell, and another
// LINEERR_ code when the radio is off or the line handle is not an open line.
#pragma once

#include "ppc/tapi.h"

enum : WORD { CELLCORE_ORDINAL_GETCURRENTOPERATOR = 45 };

// The operator names are fixed fields; a name that fills its field has no terminator.
enum : int {
  MAX_LENGTH_OPERATOR_LONG_NAME = 32,
  MAX_LENGTH_OPERATOR_SHORT_NAME = 16,
  MAX_LENGTH_OPERATOR_NUMERIC_NAME = 16,
};

enum : DWORD {
  LINEOPFORMAT_ALPHALONG = 0x00000001u,
  LINEOPFORMAT_ALPHASHORT = 0x00000002u,
  LINEOPFORMAT_NUMERIC = 0x00000004u,
};

enum : DWORD { LINEOPSTATUS_CURRENT = 0x00000002u };

// 140 bytes.
struct LINEOPERATOR {
  DWORD dwIndex;
  DWORD dwValidFields;  // LINEOPFORMAT_ bits of the names filled in
  DWORD dwStatus;
  WCHAR lpszLongName[MAX_LENGTH_OPERATOR_LONG_NAME];
  WCHAR lpszShortName[MAX_LENGTH_OPERATOR_SHORT_NAME];
  WCHAR lpszNumName[MAX_LENGTH_OPERATOR_NUMERIC_NAME];
};
using LPLINEOPERATOR = LINEOPERATOR*;
static_assert(sizeof(LINEOPERATOR) == 140, "the handset's operator record is 140 bytes");

using PFN_LINEGETCURRENTOPERATOR = LONG (*)(HLINE hLine, LPLINEOPERATOR lpOperator);
