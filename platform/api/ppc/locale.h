// Dates as text for the user (GetDateFormatW).
//
// The handset's locale is English (United States); every locale id is answered in it. A picture
// is made of these elements, everything else being copied as it stands:
//   d dd        day of the month, without / with a leading zero
//   ddd dddd    day of the week, abbreviated ("Tue") / in full ("Tuesday")
//   M MM        month number, without / with a leading zero
//   MMM MMMM    month name, abbreviated ("Dec") / in full ("December")
//   y yy yyyy   year: the last digit(s) without / with a leading zero, all four digits
//   gg          the era ("A.D.")
//   '...'       text in single quotes is copied without its quotes ('' is one quote)
// With no picture, DATE_SHORTDATE gives "M/d/yy" and DATE_LONGDATE "dddd, MMMM dd, yyyy".
// A null date is today's local date. The result's length counts its terminating zero; with a
// buffer size of 0 nothing is written and the length needed is returned. A buffer too small
// fails with ERROR_INSUFFICIENT_BUFFER, a date that is no calendar date or both a picture and a
// format flag with ERROR_INVALID_PARAMETER; a failure returns 0.
#pragma once

#include "ppc/types.h"

using LCID = DWORD;

enum : LCID {
  LOCALE_SYSTEM_DEFAULT = 0x0800,
  LOCALE_USER_DEFAULT = 0x0400,
};

enum : DWORD {
  DATE_SHORTDATE = 0x00000001,
  DATE_LONGDATE = 0x00000002,
  LOCALE_NOUSEROVERRIDE = 0x80000000,
};

PPCAPI int GetDateFormatW(LCID locale, DWORD flags, const SYSTEMTIME* date, LPCWSTR format,
                          LPWSTR dateText, int size);
inline int GetDateFormat(LCID locale, DWORD flags, const SYSTEMTIME* date, LPCWSTR format,
                         LPWSTR dateText, int size) {
  return GetDateFormatW(locale, flags, date, format, dateText, size);
}
