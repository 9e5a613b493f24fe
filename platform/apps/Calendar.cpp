// The calendar program ("\Windows\calendar.exe"): one window of class "Calendar" that shows the
// current month as a grid of days, today marked, read from the device clock on every paint.
#include <string>
#include <vector>

#include "apps/AppSupport.h"
#include "apps/ProgramMains.h"
#include "apps/SimpleProgram.h"

namespace ppc::apps {

namespace {

const char16_t* const kMonths[] = {u"January",   u"February", u"March",    u"April",
                                   u"May",       u"June",     u"July",     u"August",
                                   u"September", u"October",  u"November", u"December"};

// Century years count only when 400 divides them: 2000 is a leap year, 1900 is not.
bool leap(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int days_in(int year, int month) {
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && leap(year) ? 29 : kDays[month - 1];
}

// 0 Sunday .. 6 Saturday (Sakamoto's method).
int weekday(int year, int month, int day) {
  static const int kOffsets[] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
  // January and February count as part of the year before, so the leap-year terms include a leap
  // day only from March on.
  if (month < 3) --year;
  // For 1 March 2024: 2024 + 506 - 20 + 5 + 2 + 1 = 2518, and 2518 % 7 = 5, a Friday.
  return (year + year / 4 - year / 100 + year / 400 + kOffsets[month - 1] + day) % 7;
}

// A cell is always four characters, such as "  7 " or "[17]"; month_lines relies on that width.
std::u16string two_columns(int day, bool today) {
  std::u16string cell;
  cell += today ? u'[' : u' ';
  cell += day < 10 ? u' ' : static_cast<char16_t>(u'0' + day / 10);
  cell += static_cast<char16_t>(u'0' + day % 10);
  cell += today ? u']' : u' ';
  return cell;
}

std::vector<std::u16string> month_lines() {
  SYSTEMTIME now{};
  GetLocalTime(&now);
  const int year = now.wYear;
  // A month outside 1 to 12 would index past the month tables, so it falls back to January.
  const int month = now.wMonth >= 1 && now.wMonth <= 12 ? now.wMonth : 1;
  std::vector<std::u16string> lines;
  std::u16string heading = kMonths[month - 1];
  heading += u' ';
  for (char c : std::to_string(year)) heading += static_cast<char16_t>(c);
  lines.push_back(heading);
  lines.push_back(u" Su  Mo  Tu  We  Th  Fr  Sa");
  // Blank cells stand before day 1: a month that starts on a Friday gets 5 * 4 = 20 spaces, and
  // days 1 and 2 complete the row.
  std::u16string week(static_cast<std::size_t>(weekday(year, month, 1)) * 4, u' ');
  for (int day = 1; day <= days_in(year, month); ++day) {
    week += two_columns(day, day == now.wDay);
    // Seven cells of four characters make a full week.
    if (week.size() == 28) {
      lines.push_back(week);
      week.clear();
    }
  }
  // A month that ends on a Saturday has just flushed its row, so no blank line is added.
  if (!week.empty()) lines.push_back(week);
  return lines;
}

void paint(HDC dc, const RECT& client) { draw_lines(dc, client, client.top + 4, month_lines()); }

constexpr SimpleProgram kCalendar{u"Calendar", u"Calendar", paint};

}  // namespace

DWORD run_calendar(const std::u16string&) { return run_simple_program(kCalendar); }

}  // namespace ppc::apps
