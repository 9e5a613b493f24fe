// Memory and storage figures: program memory (GlobalMemoryStatus) and the free space of a
// folder's volume (GetDiskFreeSpaceExW; every folder of the device is on the object store).
#pragma once

#include "ppc/types.h"

struct MEMORYSTATUS {
  DWORD dwLength;      // set to sizeof(MEMORYSTATUS) (32) before the call
  DWORD dwMemoryLoad;  // percent of program memory in use
  DWORD dwTotalPhys;
  DWORD dwAvailPhys;
  DWORD dwTotalPageFile;
  DWORD dwAvailPageFile;
  DWORD dwTotalVirtual;  // the calling process's address space
  DWORD dwAvailVirtual;
};
using LPMEMORYSTATUS = MEMORYSTATUS*;

union ULARGE_INTEGER {
  struct {
    DWORD LowPart;
    DWORD HighPart;
  };
  std::uint64_t QuadPart;
};
using PULARGE_INTEGER = ULARGE_INTEGER*;

// Fills the record (dwLength is set to 32); a null record does nothing.
PPCAPI void GlobalMemoryStatus(LPMEMORYSTATUS status);

// The volume of `directory` (a folder that exists; null means the root): bytes free to the
// caller, total bytes and total free bytes; each out pointer may be null. FALSE with
// ERROR_PATH_NOT_FOUND when the folder does not exist.
PPCAPI BOOL GetDiskFreeSpaceExW(LPCWSTR directory, PULARGE_INTEGER freeBytesAvailableToCaller,
                                PULARGE_INTEGER totalBytes, PULARGE_INTEGER totalFreeBytes);
inline BOOL GetDiskFreeSpaceEx(LPCWSTR directory, PULARGE_INTEGER freeToCaller,
                               PULARGE_INTEGER total, PULARGE_INTEGER totalFree) {
  return GetDiskFreeSpaceExW(directory, freeToCaller, total, totalFree);
}
