// Processes, threads, waits, synchronisation objects and time. Every blocking call here goes
// through the device's scheduler, so it waits in the device's virtual time.
#pragma once

#include "ppc/types.h"

enum : DWORD {
  INFINITE = 0xFFFFFFFFu,
  WAIT_OBJECT_0 = 0,
  WAIT_ABANDONED = 0x80,
  WAIT_TIMEOUT = 258,
  WAIT_FAILED = 0xFFFFFFFFu,
  STILL_ACTIVE = 259,
  MAXIMUM_WAIT_OBJECTS = 64,
  CREATE_SUSPENDED = 0x4,
};

using LPTHREAD_START_ROUTINE = DWORD (*)(LPVOID);

struct STARTUPINFOW {
  DWORD cb;
};
struct PROCESS_INFORMATION {
  HANDLE hProcess;
  HANDLE hThread;
  DWORD dwProcessId;
  DWORD dwThreadId;
};

// Time.
PPCAPI DWORD GetTickCount();
PPCAPI void GetLocalTime(SYSTEMTIME* time);
PPCAPI void GetSystemTime(SYSTEMTIME* time);
PPCAPI BOOL SetLocalTime(const SYSTEMTIME* time);
PPCAPI BOOL SetSystemTime(const SYSTEMTIME* time);
PPCAPI BOOL SystemTimeToFileTime(const SYSTEMTIME* system, FILETIME* file);
PPCAPI BOOL FileTimeToSystemTime(const FILETIME* file, SYSTEMTIME* system);

// Errors.
PPCAPI DWORD GetLastError();
PPCAPI void SetLastError(DWORD error);

// Threads.
PPCAPI HANDLE CreateThread(LPSECURITY_ATTRIBUTES attributes, DWORD stackSize,
                           LPTHREAD_START_ROUTINE start, LPVOID parameter, DWORD flags,
                           LPDWORD threadId);
PPCAPI void ExitThread(DWORD exitCode);
PPCAPI BOOL GetExitCodeThread(HANDLE thread, LPDWORD exitCode);
PPCAPI DWORD GetCurrentThreadId();
PPCAPI DWORD ResumeThread(HANDLE thread);
PPCAPI void Sleep(DWORD milliseconds);

// Processes.
PPCAPI BOOL CreateProcessW(LPCWSTR applicationName, LPWSTR commandLine,
                           LPSECURITY_ATTRIBUTES processAttributes,
                           LPSECURITY_ATTRIBUTES threadAttributes, BOOL inheritHandles, DWORD flags,
                           LPVOID environment, LPCWSTR currentDirectory, STARTUPINFOW* startupInfo,
                           PROCESS_INFORMATION* processInfo);
PPCAPI void ExitProcess(UINT exitCode);
PPCAPI BOOL TerminateProcess(HANDLE process, UINT exitCode);
PPCAPI BOOL GetExitCodeProcess(HANDLE process, LPDWORD exitCode);
PPCAPI DWORD GetCurrentProcessId();
PPCAPI HANDLE OpenProcess(DWORD access, BOOL inherit, DWORD processId);

// Handles and waits.
PPCAPI BOOL CloseHandle(HANDLE handle);
PPCAPI DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds);
PPCAPI DWORD WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll,
                                    DWORD milliseconds);

// Synchronisation objects.
PPCAPI HANDLE CreateMutexW(LPSECURITY_ATTRIBUTES attributes, BOOL initialOwner, LPCWSTR name);
PPCAPI BOOL ReleaseMutex(HANDLE mutex);
PPCAPI HANDLE CreateEventW(LPSECURITY_ATTRIBUTES attributes, BOOL manualReset, BOOL initialState,
                           LPCWSTR name);
PPCAPI BOOL SetEvent(HANDLE event);
PPCAPI BOOL ResetEvent(HANDLE event);

// A lightweight lock for a program's own data, as on the handset.
struct CRITICAL_SECTION {
  void* impl;
};
PPCAPI void InitializeCriticalSection(CRITICAL_SECTION* section);
PPCAPI void DeleteCriticalSection(CRITICAL_SECTION* section);
PPCAPI void EnterCriticalSection(CRITICAL_SECTION* section);
PPCAPI void LeaveCriticalSection(CRITICAL_SECTION* section);

// Atomic word operations shared between threads.
PPCAPI LONG InterlockedIncrement(LONG volatile* value);
PPCAPI LONG InterlockedDecrement(LONG volatile* value);
PPCAPI LONG InterlockedExchange(LONG volatile* target, LONG value);
PPCAPI LONG InterlockedCompareExchange(LONG volatile* target, LONG exchange, LONG comparand);

// Modules.
PPCAPI HMODULE LoadLibraryW(LPCWSTR fileName);
PPCAPI BOOL FreeLibrary(HMODULE module);
PPCAPI FARPROC GetProcAddressW(HMODULE module, LPCWSTR procName);
PPCAPI HMODULE GetModuleHandleW(LPCWSTR moduleName);
// The file of a loaded module, of the calling program (null), or, given a process handle from
// OpenProcess in place of the module, of the program that process runs.
PPCAPI DWORD GetModuleFileNameW(HMODULE module, LPWSTR fileName, DWORD size);

// An export looked up by ordinal, written as the platform's MAKEINTRESOURCE form.
#define PPC_ORDINAL(n) (reinterpret_cast<LPCWSTR>(static_cast<std::uintptr_t>(n)))
