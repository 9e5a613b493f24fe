/*
 * Turns a date into text by walking the picture one run of equal characters at a time, where the
 * length of the run picks the form of a field. The date is checked first, since the month and
 * weekday index the name tables.
 */
#include "kernel/DateFormat.h"

namespace ppc::kernel {

namespace {

constexpr const char16_t* kDays[] = {u"Sunday",   u"Monday", u"Tuesday", u"Wednesday",
                                     u"Thursday", u"Friday", u"Saturday"};
constexpr const char16_t* kMonths[] = {u"January",   u"February", u"March",    u"April",
                                       u"May",       u"June",     u"July",     u"August",
                                       u"September", u"October",  u"November", u"December"};

bool leap(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int days_in_month(int year, int month) {
  constexpr int kDaysIn[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && leap(year) ? 29 : kDaysIn[month - 1];
}

// 0 Sunday .. 6 Saturday (Sakamoto's method).
int day_of_week(int year, int month, int day) {
  constexpr int kOffsets[] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
  // January and February count with the year before, so a leap day takes effect only from March.
  // For 2007-06-01 the sum is 2007 + 501 - 20 + 5 + 3 + 1 = 2497, and 2497 % 7 = 5, Friday.
  if (month < 3) year -= 1;
  return (year + year / 4 - year / 100 + year / 400 + kOffsets[month - 1] + day) % 7;
}

// Pads with zeros up to `digits` but never cuts: 7 in two digits is "07", 12007 in four stays
// "12007". Zero still gives one digit, because the loop body runs before its test.
std::u16string number(int value, int digits) {
  std::u16string text;
  do {
    text.insert(text.begin(), static_cast<char16_t>(u'0' + value % 10));
    value /= 10;
  } while (value > 0);
  while (static_cast<int>(text.size()) < digits) text.insert(text.begin(), u'0');
  return text;
}

}  // namespace

std::optional<std::u16string> format_date(const SYSTEMTIME& date, std::u16string_view picture) {
  const int year = date.wYear, month = date.wMonth, day = date.wDay;
  // The order matters: days_in_month() indexes its table by month, so the month's range is tested
  // before it.
  if (year < 1601 || year > 30827 || month < 1 || month > 12 || day < 1 ||
      day > days_in_month(year, month))
    return std::nullopt;
  const int weekday = day_of_week(year, month, day);
  std::u16string out;
  std::size_t i = 0;
  while (i < picture.size()) {
    const char16_t c = picture[i];
    std::size_t run = 1;
    while (i + run < picture.size() && picture[i + run] == c) ++run;
    if (c == u'\'') {
      // Quoted text; a doubled quote inside or outside quotes is one quote.
      if (run >= 2) {
        // Each pair yields one quote, and an odd quote left over opens a literal: three quotes,
        // then abc and a closing quote, give 'abc.
        out.append(run / 2, u'\'');
        i += run - run % 2;
        if (run % 2 == 0) continue;
      }
      ++i;
      // A literal with no closing quote runs to the end of the picture.
      while (i < picture.size()) {
        if (picture[i] == u'\'') {
          if (i + 1 < picture.size() && picture[i + 1] == u'\'') {
            out += u'\'';
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        out += picture[i++];
      }
      continue;
    }
    switch (c) {
      case u'd':
        if (run == 1)
          out += number(day, 1);
        else if (run == 2)
          out += number(day, 2);
        else if (run == 3)
          out += std::u16string(kDays[weekday]).substr(0, 3);
        else
          out += kDays[weekday];
        break;
      case u'M':
        if (run == 1)
          out += number(month, 1);
        else if (run == 2)
          out += number(month, 2);
        else if (run == 3)
          out += std::u16string(kMonths[month - 1]).substr(0, 3);
        else
          out += kMonths[month - 1];
        break;
      case u'y':
        // The year 2007 gives "7", "07" or, from three letters up, "2007".
        if (run == 1)
          out += number(year % 10, 1);
        else if (run == 2)
          out += number(year % 100, 2);
        else
          out += number(year, 4);
        break;
      case u'g':
        if (run >= 2)
          out += u"A.D.";
        else
          out += c;
        break;
      default: out.append(run, c); break;
    }
    i += run;
  }
  return out;
}

}  // namespace ppc::kernel
