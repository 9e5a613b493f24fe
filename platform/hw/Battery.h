// The handset's main battery and its charger, as the battery driver reports them: the level in
// percent (255 when the driver cannot tell), the status flags and whether the charger is
// plugged in. The power functions read it; the battery lever changes it. Without explicit flags
// the flags follow the level and the charger the way the driver derives them.
#pragma once

#include <cstdint>
#include <mutex>
#include <optional>

#include "ppc/types.h"

namespace ppc::kernel {
class Trace;
}

namespace ppc::hw {

// The status flags the driver reports (they combine: 9 is charging and high).
enum BatteryFlag : BYTE {
  kBatteryHigh = 0x01,
  kBatteryLow = 0x02,
  kBatteryCritical = 0x04,
  kBatteryCharging = 0x08,
  kBatteryNone = 0x80,
  kBatteryUnknown = 0xFF,
};

inline constexpr BYTE kLevelUnknown = 255;
inline constexpr BYTE kChargerOffline = 0;
inline constexpr BYTE kChargerOnline = 1;

struct BatteryState {
  BYTE percent = 76;          // 0..100, kLevelUnknown
  BYTE flags = kBatteryHigh;  // BatteryFlag bits
  BYTE charger = kChargerOffline;
};

class Battery {
 public:
  explicit Battery(kernel::Trace& trace) : trace_(trace) {}

  BatteryState state() const;
  // A new reading. Null `flags`: the flags the driver derives from the level and the charger.
  void set(BYTE percent, bool charger, std::optional<BYTE> flags);

  // The flags of a level: high above 66 %, low below 33 %, critical below 5 %, nothing in
  // between; charging while the charger is in and the battery is not full.
  static BYTE derived_flags(BYTE percent, bool charger);

 private:
  kernel::Trace& trace_;
  // A hardware state lock: only the trace's is taken inside it (kernel/LockOrder.h).
  mutable std::mutex mutex_;
  BatteryState state_;
};

}  // namespace ppc::hw
