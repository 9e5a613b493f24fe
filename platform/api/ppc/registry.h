// The registry: a persistent tree of keys holding typed values, shared by every program on the
// device. Names are case-insensitive and keep the spelling they were created with; data is kept
// byte for byte as written. Every change is on the device's storage when the call returns.
#pragma once

#include <cstdint>

#include "ppc/types.h"

// The root keys, always open.
#define HKEY_CLASSES_ROOT (reinterpret_cast<HKEY>(static_cast<std::uintptr_t>(0x80000000u)))
#define HKEY_CURRENT_USER (reinterpret_cast<HKEY>(static_cast<std::uintptr_t>(0x80000001u)))
#define HKEY_LOCAL_MACHINE (reinterpret_cast<HKEY>(static_cast<std::uintptr_t>(0x80000002u)))
#define HKEY_USERS (reinterpret_cast<HKEY>(static_cast<std::uintptr_t>(0x80000003u)))

// Value types.
enum : DWORD {
  REG_NONE = 0,
  REG_SZ = 1,
  REG_EXPAND_SZ = 2,
  REG_BINARY = 3,
  REG_DWORD = 4,
  REG_DWORD_LITTLE_ENDIAN = 4,
  REG_DWORD_BIG_ENDIAN = 5,
  REG_LINK = 6,
  REG_MULTI_SZ = 7,
  REG_QWORD = 11,
};

// RegCreateKeyExW dispositions and options. Every key is stored; a volatile key is kept too.
enum : DWORD {
  REG_CREATED_NEW_KEY = 1,
  REG_OPENED_EXISTING_KEY = 2,
  REG_OPTION_NON_VOLATILE = 0,
  REG_OPTION_VOLATILE = 1,
};

// Access rights. The device has a single user, so every request is granted.
enum : DWORD {
  KEY_QUERY_VALUE = 0x0001,
  KEY_SET_VALUE = 0x0002,
  KEY_CREATE_SUB_KEY = 0x0004,
  KEY_ENUMERATE_SUB_KEYS = 0x0008,
  KEY_NOTIFY = 0x0010,
  KEY_CREATE_LINK = 0x0020,
  KEY_READ = 0x20019,
  KEY_EXECUTE = 0x20019,
  KEY_WRITE = 0x20006,
  KEY_ALL_ACCESS = 0xF003F,
};

using REGSAM = DWORD;

PPCAPI LONG RegOpenKeyExW(HKEY key, LPCWSTR subKey, DWORD options, REGSAM samDesired, PHKEY result);
PPCAPI LONG RegCreateKeyExW(HKEY key, LPCWSTR subKey, DWORD reserved, LPWSTR keyClass,
                            DWORD options, REGSAM samDesired, LPSECURITY_ATTRIBUTES security,
                            PHKEY result, LPDWORD disposition);
PPCAPI LONG RegCloseKey(HKEY key);
PPCAPI LONG RegFlushKey(HKEY key);
// Deletes the key and everything below it.
PPCAPI LONG RegDeleteKeyW(HKEY key, LPCWSTR subKey);

PPCAPI LONG RegQueryValueExW(HKEY key, LPCWSTR valueName, LPDWORD reserved, LPDWORD type,
                             LPBYTE data, LPDWORD cbData);
PPCAPI LONG RegSetValueExW(HKEY key, LPCWSTR valueName, DWORD reserved, DWORD type,
                           const BYTE* data, DWORD cbData);
PPCAPI LONG RegDeleteValueW(HKEY key, LPCWSTR valueName);

PPCAPI LONG RegEnumKeyExW(HKEY key, DWORD index, LPWSTR name, LPDWORD cchName, LPDWORD reserved,
                          LPWSTR keyClass, LPDWORD cchClass, FILETIME* lastWriteTime);
PPCAPI LONG RegEnumValueW(HKEY key, DWORD index, LPWSTR valueName, LPDWORD cchValueName,
                          LPDWORD reserved, LPDWORD type, LPBYTE data, LPDWORD cbData);
PPCAPI LONG RegQueryInfoKeyW(HKEY key, LPWSTR keyClass, LPDWORD cchClass, LPDWORD reserved,
                             LPDWORD subKeys, LPDWORD maxSubKeyLen, LPDWORD maxClassLen,
                             LPDWORD values, LPDWORD maxValueNameLen, LPDWORD maxValueLen,
                             LPDWORD securityDescriptor, FILETIME* lastWriteTime);
