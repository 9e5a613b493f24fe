// Requests to the hardware abstraction layer (KernelIoControl).
//
// IOCTL_HAL_REBOOT (no input or output buffers): a soft reset. Every running program ends at once
// (the caller too, so the call does not come back to a running program), the registry and the
// files stay as they are, and the device boots again: the shell, then the programs of the
// Startup folder. Any other code fails with ERROR_NOT_SUPPORTED.
#pragma once

#include "ppc/types.h"

enum : DWORD { IOCTL_HAL_REBOOT = 0x0101003C };

PPCAPI BOOL KernelIoControl(DWORD ioControlCode, LPVOID inBuffer, DWORD inSize, LPVOID outBuffer,
                            DWORD outSize, LPDWORD bytesReturned);
