// Files, folders and the shell's special folders. Device paths are absolute, with `\` between
// names, and case-insensitive (`\Windows\Rings\Ring1.wav`); a name keeps the case it was
// created with. Every file and find handle is a kernel handle of the calling process, closed
// with CloseHandle (a find handle with FindClose).
#pragma once

#include "ppc/types.h"

enum : DWORD {
  MAX_PATH = 260,

  GENERIC_READ = 0x80000000u,
  GENERIC_WRITE = 0x40000000u,

  FILE_SHARE_READ = 0x1,
  FILE_SHARE_WRITE = 0x2,

  CREATE_NEW = 1,
  CREATE_ALWAYS = 2,
  OPEN_EXISTING = 3,
  OPEN_ALWAYS = 4,
  TRUNCATE_EXISTING = 5,

  FILE_ATTRIBUTE_READONLY = 0x1,
  FILE_ATTRIBUTE_HIDDEN = 0x2,
  FILE_ATTRIBUTE_SYSTEM = 0x4,
  FILE_ATTRIBUTE_DIRECTORY = 0x10,
  FILE_ATTRIBUTE_ARCHIVE = 0x20,
  FILE_ATTRIBUTE_NORMAL = 0x80,

  FILE_FLAG_WRITE_THROUGH = 0x80000000u,
  FILE_FLAG_RANDOM_ACCESS = 0x10000000u,

  FILE_BEGIN = 0,
  FILE_CURRENT = 1,
  FILE_END = 2,

  INVALID_FILE_ATTRIBUTES = 0xFFFFFFFFu,
  INVALID_FILE_SIZE = 0xFFFFFFFFu,
  INVALID_SET_FILE_POINTER = 0xFFFFFFFFu,

  // Errors of the file functions that the basic list in ppc/types.h does not have.
  ERROR_SHARING_VIOLATION = 32,
  ERROR_NEGATIVE_SEEK = 131,
  ERROR_FILENAME_EXCED_RANGE = 206,
  ERROR_DIRECTORY = 267,
};

// Shell special folders (CSIDL_...).
enum : int {
  CSIDL_PROGRAMS = 0x02,
  CSIDL_PERSONAL = 0x05,
  CSIDL_FAVORITES = 0x06,
  CSIDL_STARTUP = 0x07,
  CSIDL_STARTMENU = 0x0B,
  CSIDL_DESKTOPDIRECTORY = 0x10,
  CSIDL_FONTS = 0x14,
  CSIDL_WINDOWS = 0x24,
};

// One entry found by FindFirstFileW / FindNextFileW, in the handset's layout.
struct WIN32_FIND_DATAW {
  DWORD dwFileAttributes;
  FILETIME ftCreationTime;
  FILETIME ftLastAccessTime;
  FILETIME ftLastWriteTime;
  DWORD nFileSizeHigh;
  DWORD nFileSizeLow;
  DWORD dwOID;
  WCHAR cFileName[MAX_PATH];
};
using LPWIN32_FIND_DATAW = WIN32_FIND_DATAW*;

// Opening, reading and writing files.
PPCAPI HANDLE CreateFileW(LPCWSTR fileName, DWORD access, DWORD shareMode,
                          LPSECURITY_ATTRIBUTES securityAttributes, DWORD creation,
                          DWORD flagsAndAttributes, HANDLE templateFile);
PPCAPI BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD bytesToRead, LPDWORD bytesRead,
                     LPVOID overlapped);
PPCAPI BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD bytesToWrite, LPDWORD bytesWritten,
                      LPVOID overlapped);
PPCAPI DWORD SetFilePointer(HANDLE file, LONG distance, LONG* distanceHigh, DWORD moveMethod);
PPCAPI DWORD GetFileSize(HANDLE file, LPDWORD fileSizeHigh);
PPCAPI BOOL SetEndOfFile(HANDLE file);
PPCAPI BOOL FlushFileBuffers(HANDLE file);

// Files and folders by name.
PPCAPI DWORD GetFileAttributesW(LPCWSTR fileName);
PPCAPI BOOL SetFileAttributesW(LPCWSTR fileName, DWORD attributes);
PPCAPI BOOL DeleteFileW(LPCWSTR fileName);
PPCAPI BOOL CreateDirectoryW(LPCWSTR pathName, LPSECURITY_ATTRIBUTES securityAttributes);
PPCAPI BOOL RemoveDirectoryW(LPCWSTR pathName);
PPCAPI BOOL MoveFileW(LPCWSTR existingFileName, LPCWSTR newFileName);
PPCAPI BOOL CopyFileW(LPCWSTR existingFileName, LPCWSTR newFileName, BOOL failIfExists);

// Searching a folder. The pattern's last name may hold the wildcards `*` and `?`.
PPCAPI HANDLE FindFirstFileW(LPCWSTR fileName, LPWIN32_FIND_DATAW findData);
PPCAPI BOOL FindNextFileW(HANDLE findFile, LPWIN32_FIND_DATAW findData);
PPCAPI BOOL FindClose(HANDLE findFile);

// The path of a shell special folder (CSIDL_...) into a buffer of MAX_PATH characters, whether
// the folder exists or not; with create set, a missing folder is created first.
PPCAPI BOOL SHGetSpecialFolderPath(HWND owner, LPWSTR path, int csidl, BOOL create);
