// The handset's property databases (the store behind Contacts): named databases of records, each
// record a set of typed properties. A property id carries its type in its low word.
#pragma once

#include "ppc/types.h"

using CEOID = DWORD;
using PCEOID = CEOID*;
using CEPROPID = DWORD;

// Property types (the low word of a property id).
enum : WORD {
  CEVT_I2 = 2,
  CEVT_I4 = 3,
  CEVT_R8 = 5,
  CEVT_BOOL = 11,
  CEVT_UI2 = 18,
  CEVT_UI4 = 19,
  CEVT_LPWSTR = 31,
  CEVT_FILETIME = 64,
  CEVT_BLOB = 65,
};

enum : DWORD { ERROR_SEEK = 25, ERROR_DUP_NAME = 52 };

inline WORD TypeFromPropID(CEPROPID id) { return static_cast<WORD>(id & 0xFFFF); }

struct CEBLOB {
  DWORD dwCount;
  BYTE* lpb;
};

union CEVALUNION {
  short iVal;
  unsigned short uiVal;
  LONG lVal;
  DWORD ulVal;
  FILETIME filetime;
  LPWSTR lpwstr;
  CEBLOB blob;
  BOOL boolVal;
  double dblVal;
};

struct CEPROPVAL {
  CEPROPID propid;
  WORD wLenData;
  WORD wFlags;
  CEVALUNION val;
};

// CEPROPVAL flags.
enum : WORD {
  CEDB_PROPNOTFOUND = 0x0100,  // read: the record has no such property
  CEDB_PROPDELETE = 0x0200,    // write: remove the property
};

// CeOpenDatabase flags and CeReadRecordProps flags.
enum : DWORD {
  CEDB_AUTOINCREMENT = 0x0001,  // each read moves the seek position to the next record
  CEDB_ALLOWREALLOC = 0x0001,   // the read may (re)allocate the caller's buffer with LocalAlloc
};

// CeSeekDatabase kinds.
enum : DWORD {
  CEDB_SEEK_CEOID = 0x0001,
  CEDB_SEEK_BEGINNING = 0x0002,
  CEDB_SEEK_END = 0x0004,
  CEDB_SEEK_CURRENT = 0x0008,
};

// The platform's contact properties.
enum : CEPROPID {
  PIMPR_FIRST_NAME = 0x3A06001F,
  PIMPR_LAST_NAME = 0x3A11001F,
  PIMPR_MOBILE_TELEPHONE_NUMBER = 0x3A1C001F,
  PIMPR_FILEAS = 0x4013001F,
};

// Opens a database by object id (*oid not 0) or by name (*oid 0, which is then filled in).
// `sortProperty` orders the records a seek walks (0: the order of writing). INVALID_HANDLE_VALUE
// with ERROR_FILE_NOT_FOUND when there is no such database. Close with CloseHandle.
PPCAPI HANDLE CeOpenDatabase(PCEOID oid, LPWSTR name, CEPROPID sortProperty, DWORD flags,
                             HWND notifyWindow);
// Creates a database; 0 with ERROR_DUP_NAME when one of that name exists.
PPCAPI CEOID CeCreateDatabase(LPWSTR name, DWORD type, WORD sortOrders, void* sortSpecs);
// Writes properties into a record; record 0 creates one. Returns the record's id, 0 on failure.
PPCAPI CEOID CeWriteRecordProps(HANDLE database, CEOID record, WORD count, CEPROPVAL* values);
// Reads the record at the seek position: all its properties (`ids` null) or the ones named (a
// missing one comes back flagged CEDB_PROPNOTFOUND). The values and the texts and blobs they
// point to are laid out in one buffer. Returns the record's id, 0 at the end or on failure.
PPCAPI CEOID CeReadRecordProps(HANDLE database, DWORD flags, WORD* count, CEPROPID* ids,
                               BYTE** buffer, DWORD* bufferSize);
// Moves the seek position; returns the record there (0 when none) and its index.
PPCAPI CEOID CeSeekDatabase(HANDLE database, DWORD seekType, DWORD value, DWORD* index);
PPCAPI BOOL CeDeleteRecord(HANDLE database, CEOID record);
