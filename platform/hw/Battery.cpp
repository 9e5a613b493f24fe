/*
 * Keeps the battery level, charger and flags as one state under a mutex, so readers get a copy
 * from a single update.
 */
#include "hw/Battery.h"

#include <string>

#include "kernel/Trace.h"

namespace ppc::hw {

BatteryState Battery::state() const {
  std::lock_guard lock(mutex_);
  return state_;
}

// Above 66 is high, 33 to 66 sets no level flag, 5 to 32 is low, and below 5 is low and critical.
// An unknown level returns early, so it never gains the charging flag.
BYTE Battery::derived_flags(BYTE percent, bool charger) {
  if (percent == kLevelUnknown) return kBatteryUnknown;
  BYTE flags = 0;
  if (percent > 66)
    flags = kBatteryHigh;
  else if (percent < 5)
    flags = kBatteryLow | kBatteryCritical;
  else if (percent < 33)
    flags = kBatteryLow;
  if (charger && percent < 100) flags |= kBatteryCharging;
  return flags;
}

void Battery::set(BYTE percent, bool charger, std::optional<BYTE> flags) {
  BatteryState next;
  next.percent = percent;
  next.charger = charger ? kChargerOnline : kChargerOffline;
  // Given flags replace the derived ones entirely, even when they are 0.
  next.flags = flags ? *flags : derived_flags(percent, charger);
  {
    std::lock_guard lock(mutex_);
    state_ = next;
  }
  // Recorded from the local copy after the lock is released, so tracing does not hold up readers.
  trace_.record("battery", {{"percent", std::to_string(next.percent)},
                            {"flags", std::to_string(next.flags)},
                            {"charger", charger ? "ac" : "battery"}});
}

}  // namespace ppc::hw
