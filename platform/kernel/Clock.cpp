/*
 * Keeps the date as an offset from the uptime count, and converts between 100-ns tick counts and
 * calendar fields. Setting a date takes the uptime back out, so the matching getter returns that
 * date plus the time elapsed since. Both conversions go through whole days since 1601-01-01, with
 * the remainder as the time of day.
 */
#include "kernel/Clock.h"

namespace ppc::kernel {

namespace {

constexpr std::uint64_t kTicksPerMs = 10'000;
constexpr std::uint64_t kTicksPerDay = 86'400ull * 1000 * kTicksPerMs;

// Days from 1601-01-01 to the given civil date (Howard Hinnant's days-from-civil, shifted).
std::int64_t days_from_civil(std::int64_t y, unsigned m, unsigned d) {
  // Years are counted from 1 March, so the leap day comes last and January and February belong to
  // the year before. 1601-01-01 becomes year 1600, day-of-year 306, and the result is 0.
  y -= m <= 2;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  const std::int64_t days_since_1970 = era * 146097 + static_cast<std::int64_t>(doe) - 719468;
  return days_since_1970 + 134774;  // 1601-01-01 .. 1970-01-01
}

void civil_from_days(std::int64_t days_since_1601, std::int64_t& y, unsigned& m, unsigned& d) {
  // Day 0 becomes 584694 here: 4 eras of 400 years and 306 days, which leads back to 1 January
  // 1601.
  std::int64_t z = days_since_1601 - 134774 + 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  y = static_cast<std::int64_t>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = doy - (153 * mp + 2) / 5 + 1;
  m = mp < 10 ? mp + 3 : mp - 9;
  y += m <= 2;
}

}  // namespace

void Clock::advance_to(std::uint64_t ms) {
  std::uint64_t current = now_ms_.load();
  // A target at or below the current count is ignored.
  if (ms > current) now_ms_.store(ms, std::memory_order_release);
}

std::uint64_t Clock::utc_filetime() const { return boot_filetime_.load() + now_ms() * kTicksPerMs; }

void Clock::set_utc_filetime(std::uint64_t filetime) {
  // If the new time is smaller than the uptime this wraps, and the addition in utc_filetime()
  // wraps back to the right value.
  boot_filetime_.store(filetime - now_ms() * kTicksPerMs);
}

std::uint64_t Clock::local_filetime() const {
  // A negative bias works through the same unsigned wraparound: -300 minutes takes five hours off.
  return utc_filetime() + static_cast<std::int64_t>(local_bias_minutes()) * 60 * 1000 * kTicksPerMs;
}

void Clock::set_local_filetime(std::uint64_t filetime) {
  set_utc_filetime(filetime -
                   static_cast<std::int64_t>(local_bias_minutes()) * 60 * 1000 * kTicksPerMs);
}

bool filetime_to_systemtime(std::uint64_t filetime, SYSTEMTIME& out) {
  if (filetime >= 0x8000000000000000ull) return false;
  const std::int64_t days = static_cast<std::int64_t>(filetime / kTicksPerDay);
  std::uint64_t rest = filetime % kTicksPerDay;
  std::int64_t y;
  unsigned m, d;
  civil_from_days(days, y, m, d);
  out.wYear = static_cast<WORD>(y);
  out.wMonth = static_cast<WORD>(m);
  out.wDay = static_cast<WORD>(d);
  out.wDayOfWeek = static_cast<WORD>((days + 1) % 7);  // 1601-01-01 was a Monday
  // Ticks below a whole millisecond are dropped.
  const std::uint64_t ms = rest / kTicksPerMs;
  out.wHour = static_cast<WORD>(ms / 3'600'000);
  out.wMinute = static_cast<WORD>(ms / 60'000 % 60);
  out.wSecond = static_cast<WORD>(ms / 1000 % 60);
  out.wMilliseconds = static_cast<WORD>(ms % 1000);
  return true;
}

bool systemtime_to_filetime(const SYSTEMTIME& t, std::uint64_t& out) {
  static constexpr unsigned kDaysIn[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // The month is tested before it indexes the table, which gives February 29 days; the leap test
  // below then refuses 29 February 1900. wDayOfWeek is not read.
  if (t.wYear < 1601 || t.wYear > 30827 || t.wMonth < 1 || t.wMonth > 12 || t.wDay < 1 ||
      t.wDay > kDaysIn[t.wMonth - 1] || t.wHour > 23 || t.wMinute > 59 || t.wSecond > 59 ||
      t.wMilliseconds > 999)
    return false;
  const bool leap = (t.wYear % 4 == 0 && t.wYear % 100 != 0) || t.wYear % 400 == 0;
  if (t.wMonth == 2 && t.wDay == 29 && !leap) return false;
  const std::int64_t days = days_from_civil(t.wYear, t.wMonth, t.wDay);
  out = static_cast<std::uint64_t>(days) * kTicksPerDay +
        ((t.wHour * 60ull + t.wMinute) * 60 + t.wSecond) * 1000 * kTicksPerMs +
        t.wMilliseconds * kTicksPerMs;
  return true;
}

}  // namespace ppc::kernel
