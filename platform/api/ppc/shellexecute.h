// Opening a file as the shell does (ShellExecuteEx).
//
// What lpFile names decides what happens, for the verb "open" (the default when lpVerb is null
// or empty; verbs are compared ignoring case):
//   - a program (".exe", or a name the device's program table knows): it is started with
//     lpParameters as its command line;
//   - a shortcut file (".lnk", one line "<length>#<command>"): its command is carried out, a
//     program with the shortcut's arguments followed by lpParameters, or a document or folder
//     opened in turn;
//   - a shell alias (a name beginning with ':', e.g. ":MSCALC"): the command text in value "1"
//     of HKLM\SOFTWARE\Microsoft\Shell\Rai\<alias>;
//   - a folder: File Explorer shows it;
//   - any other file: its type through HKEY_CLASSES_ROOT, "\.ext" (default value: the type
//     name), then "<type>\Shell\<verb>\Command" (default value: the command, in which "%1"
//     stands for the file's path; without "%1" the quoted path is appended).
// A relative lpFile is taken inside lpDirectory (or "\" when there is none). Other verbs work
// for documents whose type has a command for them.
//
// On success ShellExecuteEx returns TRUE, hInstApp is greater than 32 and, with
// SEE_MASK_NOCLOSEPROCESS, hProcess is the started process (close it with CloseHandle; null
// when nothing new was started). On failure it returns FALSE, GetLastError says why and
// hInstApp holds the matching SE_ERR_ code: ERROR_FILE_NOT_FOUND / SE_ERR_FNF for a file or
// program that is not there, ERROR_NO_ASSOCIATION / SE_ERR_NOASSOC for a file whose type has no
// command for the verb, ERROR_INVALID_PARAMETER for a bad record, ERROR_BAD_FORMAT for a
// shortcut file that holds no command.
#pragma once

#include "ppc/registry.h"
#include "ppc/types.h"

enum : DWORD { ERROR_NO_ASSOCIATION = 1155 };

enum : ULONG {
  SEE_MASK_CLASSNAME = 0x00000001,  // lpClass names the type to use instead of the extension's
  SEE_MASK_NOCLOSEPROCESS = 0x00000040,
  SEE_MASK_FLAG_NO_UI = 0x00000400,  // accepted; the shell shows no error boxes anyway
};

// hInstApp after a failure.
enum : std::uintptr_t {
  SE_ERR_FNF = 2,
  SE_ERR_PNF = 3,
  SE_ERR_ACCESSDENIED = 5,
  SE_ERR_OOM = 8,
  SE_ERR_NOASSOC = 31,
  // hInstApp after a success (any value above 32 means success).
  PPC_SE_SUCCESS = 42,
};

struct SHELLEXECUTEINFOW {
  DWORD cbSize;          // sizeof(SHELLEXECUTEINFOW)
  ULONG fMask;           // SEE_MASK_ values
  HWND hwnd;             // the owner (for any window the opened program shows)
  LPCWSTR lpVerb;        // "open" when null
  LPCWSTR lpFile;        // what to open
  LPCWSTR lpParameters;  // the command line for a program, or null
  LPCWSTR lpDirectory;   // where a relative lpFile is, or null
  int nShow;             // SW_ value, handed on
  HINSTANCE hInstApp;    // out: > 32 on success, else an SE_ERR_ code
  LPVOID lpIDList;       // unused
  LPCWSTR lpClass;       // SEE_MASK_CLASSNAME: a type name such as "txtfile"
  HKEY hkeyClass;        // unused
  DWORD dwHotKey;        // unused
  HANDLE hIcon;          // unused
  HANDLE hProcess;       // out, with SEE_MASK_NOCLOSEPROCESS
};
using SHELLEXECUTEINFO = SHELLEXECUTEINFOW;
using LPSHELLEXECUTEINFOW = SHELLEXECUTEINFOW*;
using LPSHELLEXECUTEINFO = SHELLEXECUTEINFOW*;

PPCAPI BOOL ShellExecuteEx(LPSHELLEXECUTEINFOW info);
inline BOOL ShellExecuteExW(LPSHELLEXECUTEINFOW info) { return ShellExecuteEx(info); }
