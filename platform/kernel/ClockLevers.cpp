/*
 * Sets the device's UTC clock from a calendar time; an invalid one is refused before the kernel
 * lock is taken or anything is recorded.
 */
#include "kernel/ClockLevers.h"

#include <mutex>

#include "kernel/Clock.h"
#include "kernel/Device.h"

namespace ppc::kernel {

bool set_utc_time(Device& device, const SYSTEMTIME& utc) {
  std::uint64_t filetime = 0;
  if (!systemtime_to_filetime(utc, filetime)) return false;
  std::unique_lock<std::mutex> lock(device.kernel_lock());
  device.clock().set_utc_filetime(filetime);
  device.trace().record("clock.set", {{"utc", std::to_string(filetime)}});
  return true;
}

}  // namespace ppc::kernel
