#include "DeviceReaders.h"

#include "ppc/memory.h"
#include "ppc/power.h"

namespace {

// Below this the percent is worked out as available * 100 / total, above it as
// available / (total / 100): the two ways give the figures the handset has always shown.
constexpr std::uint64_t kMultiplyLimit = 21474836;

}  // namespace

int PollBattery(bool& onExternalPower) {
  SYSTEM_POWER_STATUS_EX status = {};
  GetSystemPowerStatusEx(&status, TRUE);
  int percent = status.BatteryLifePercent;
  if (percent == 255 || percent == 0) {
    switch (status.BatteryFlag) {
      case BATTERY_FLAG_HIGH: percent = 100; break;
      case BATTERY_FLAG_LOW: percent = 50; break;
      case BATTERY_FLAG_CRITICAL: percent = 10; break;
      default: percent = 255; break;
    }
  }
  onExternalPower = status.ACLineStatus == AC_LINE_ONLINE;
  return percent;
}

int PollMemory() {
  MEMORYSTATUS memory = {};
  memory.dwLength = sizeof memory;
  GlobalMemoryStatus(&memory);
  ULARGE_INTEGER freeToCaller = {}, totalBytes = {}, totalFree = {};
  GetDiskFreeSpaceExW(u"\\", &freeToCaller, &totalBytes, &totalFree);
  // 64-bit sums: storage of 2 GB and more must not wrap the figures.
  const std::uint64_t available = std::uint64_t{memory.dwAvailPhys} + freeToCaller.QuadPart;
  const std::uint64_t total = std::uint64_t{memory.dwTotalPhys} + totalBytes.QuadPart;
  availableBytes = available > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<DWORD>(available);
  if (total == 0) return 0;
  std::uint64_t percent = 0;
  if (available <= kMultiplyLimit || total / 100 == 0)
    percent = available * 100 / total;
  else
    percent = available / (total / 100);
  return percent > 100 ? 100 : static_cast<int>(percent);
}
