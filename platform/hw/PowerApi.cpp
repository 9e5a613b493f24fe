// The power status functions, read from the device's battery.
#include <algorithm>
#include <cstring>

#include "hw/Hardware.h"
#include "kernel/Current.h"
#include "ppc/power.h"

namespace {

// A full battery lasts this long on the handset; what is left scales with the level.
constexpr DWORD kFullLifeSeconds = 10 * 3600;
constexpr DWORD kVoltageFull = 4100;
constexpr DWORD kVoltageEmpty = 3500;

SYSTEM_POWER_STATUS_EX2 reading(const ppc::hw::BatteryState& battery) {
  SYSTEM_POWER_STATUS_EX2 status{};
  status.ACLineStatus = battery.charger;
  status.BatteryFlag = battery.flags;
  status.BatteryLifePercent = battery.percent;
  const bool known = battery.percent <= 100 && battery.flags != ppc::hw::kBatteryNone;
  const bool draining = known && battery.charger == ppc::hw::kChargerOffline;
  status.BatteryFullLifeTime = known ? kFullLifeSeconds : BATTERY_LIFE_UNKNOWN;
  status.BatteryLifeTime =
      draining ? kFullLifeSeconds / 100 * battery.percent : BATTERY_LIFE_UNKNOWN;
  // The backup cell is always full on this handset.
  status.BackupBatteryFlag = BATTERY_FLAG_HIGH;
  status.BackupBatteryLifePercent = 100;
  status.BackupBatteryLifeTime = BATTERY_LIFE_UNKNOWN;
  status.BackupBatteryFullLifeTime = BATTERY_LIFE_UNKNOWN;
  if (known) {
    status.BatteryVoltage = kVoltageEmpty + (kVoltageFull - kVoltageEmpty) * battery.percent / 100;
    const int current = draining ? -180 : (battery.flags & ppc::hw::kBatteryCharging ? 450 : 0);
    status.BatteryCurrent = static_cast<DWORD>(current);
    status.BatteryAverageCurrent = static_cast<DWORD>(current);
    status.BatteryAverageInterval = 60'000;
    status.BatteryTemperature = 250;
    status.BatteryChemistry = BATTERY_CHEMISTRY_LION;
  } else {
    status.BatteryChemistry = BATTERY_CHEMISTRY_UNKNOWN;
  }
  status.BackupBatteryVoltage = 3000;
  return status;
}

}  // namespace

BOOL GetSystemPowerStatusEx(PSYSTEM_POWER_STATUS_EX status, BOOL) {
  ppc::kernel::checkpoint();
  if (!status) {
    ppc::kernel::set_last_error(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // The driver is read at every call, so a fresh reading and the last one are the same.
  const SYSTEM_POWER_STATUS_EX2 full = reading(ppc::hw::current_hardware().battery().state());
  std::memcpy(status, &full, sizeof(SYSTEM_POWER_STATUS_EX));
  return TRUE;
}

DWORD GetSystemPowerStatusEx2(PSYSTEM_POWER_STATUS_EX2 status, DWORD length, BOOL) {
  ppc::kernel::checkpoint();
  if (!status || length == 0) {
    ppc::kernel::set_last_error(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const SYSTEM_POWER_STATUS_EX2 full = reading(ppc::hw::current_hardware().battery().state());
  const DWORD copied = std::min<DWORD>(length, sizeof full);
  std::memcpy(status, &full, copied);
  return copied;
}
