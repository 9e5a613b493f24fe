// Host times as the platform's FILETIME numbers: 100-nanosecond units since 1 January 1601.
#pragma once

#include <cstdint>
#include <ctime>

namespace ppc::fs {

inline constexpr std::int64_t kSecondsFrom1601To1970 = 11644473600;

inline std::uint64_t filetime_from_host(std::int64_t seconds, std::int64_t nanoseconds) {
  std::int64_t since_1601 = seconds + kSecondsFrom1601To1970;
  if (since_1601 < 0) return 0;
  return static_cast<std::uint64_t>(since_1601) * 10'000'000u +
         static_cast<std::uint64_t>(nanoseconds / 100);
}

inline std::uint64_t filetime_from_host(const timespec& time) {
  return filetime_from_host(time.tv_sec, time.tv_nsec);
}

}  // namespace ppc::fs
