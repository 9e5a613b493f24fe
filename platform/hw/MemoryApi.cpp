// GlobalMemoryStatus and GetDiskFreeSpaceExW, read from the device's RAM figures.
#include "fs/FileSystem.h"
#include "hw/Hardware.h"
#include "kernel/Current.h"
#include "ppc/files.h"
#include "ppc/memory.h"

namespace {

// Every process has a 32 MB slot of address space; a program and its libraries use part of it.
constexpr DWORD kProcessSlot = 32u * 1024 * 1024;
constexpr DWORD kSlotInUse = 5u * 1024 * 1024;

}  // namespace

void GlobalMemoryStatus(LPMEMORYSTATUS status) {
  ppc::kernel::checkpoint();
  if (!status) return;
  const auto figures = ppc::hw::current_hardware().memory().figures();
  *status = MEMORYSTATUS{};
  status->dwLength = sizeof(MEMORYSTATUS);
  status->dwTotalPhys = figures.program_total;
  status->dwAvailPhys = figures.program_free;
  const std::uint64_t used = figures.program_total - figures.program_free;
  status->dwMemoryLoad =
      figures.program_total ? static_cast<DWORD>(used * 100 / figures.program_total) : 0;
  status->dwTotalVirtual = kProcessSlot;
  status->dwAvailVirtual = kProcessSlot - kSlotInUse;
}

BOOL GetDiskFreeSpaceExW(LPCWSTR directory, PULARGE_INTEGER freeToCaller, PULARGE_INTEGER total,
                         PULARGE_INTEGER totalFree) {
  ppc::kernel::checkpoint();
  if (directory && directory[0]) {
    const DWORD attributes = ppc::fs::current_files().attributes(directory);
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
      ppc::kernel::set_last_error(ERROR_PATH_NOT_FOUND);
      return FALSE;
    }
  }
  const auto figures = ppc::hw::current_hardware().memory().figures();
  // No quota on the handset: the caller may use every free byte.
  if (freeToCaller) freeToCaller->QuadPart = figures.storage_free;
  if (total) total->QuadPart = figures.storage_total;
  if (totalFree) totalFree->QuadPart = figures.storage_free;
  return TRUE;
}
