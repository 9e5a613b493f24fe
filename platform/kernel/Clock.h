// The device's virtual clock. Time since boot advances only when the scheduler moves it (every
// simulated thread blocked, or the driver letting time pass), never backwards. The device's date
// and time of day are an offset from that count, so setting the date moves no deadline.
#pragma once

#include <atomic>
#include <cstdint>

#include "ppc/types.h"

namespace ppc::kernel {

class Clock {
 public:
  // Milliseconds since boot.
  std::uint64_t now_ms() const { return now_ms_.load(std::memory_order_acquire); }
  void advance_to(std::uint64_t ms);

  // The device's UTC time as 100-ns intervals since 1601-01-01 (the platform's FILETIME).
  std::uint64_t utc_filetime() const;
  void set_utc_filetime(std::uint64_t filetime);
  // Local time is UTC plus this bias, in minutes (east of Greenwich positive).
  int local_bias_minutes() const { return bias_minutes_.load(); }
  void set_local_bias_minutes(int minutes) { bias_minutes_.store(minutes); }
  std::uint64_t local_filetime() const;
  void set_local_filetime(std::uint64_t filetime);

 private:
  std::atomic<std::uint64_t> now_ms_{0};
  // FILETIME at boot (tick 0). Defaults to 2007-06-01 07:00 UTC, a plausible handset date.
  std::atomic<std::uint64_t> boot_filetime_{128251548000000000ull};
  std::atomic<int> bias_minutes_{0};
};

// Conversions between the platform's FILETIME and SYSTEMTIME (proleptic Gregorian calendar).
bool filetime_to_systemtime(std::uint64_t filetime, SYSTEMTIME& out);
bool systemtime_to_filetime(const SYSTEMTIME& time, std::uint64_t& out);

}  // namespace ppc::kernel
