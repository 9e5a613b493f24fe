// GetDateFormatW (see ppc/locale.h).
#include <algorithm>

#include "kernel/Current.h"
#include "kernel/DateFormat.h"
#include "kernel/Text.h"
#include "ppc/kernel.h"
#include "ppc/locale.h"

// Writes the date as text and returns its length with the terminator, or 0 with the last error
// set. A size of 0 only asks for that length: 1 June 2007 in the short form is "6/1/07", so 7. The
// locale is ignored.
int GetDateFormatW(LCID, DWORD flags, const SYSTEMTIME* date, LPCWSTR format, LPWSTR dateText,
                   int size) {
  using namespace ppc;
  kernel::checkpoint();
  const DWORD kinds = flags & (DATE_SHORTDATE | DATE_LONGDATE);
  // A caller's own picture excludes both format flags, and the two flags exclude each other; with
  // neither, the short picture is used.
  if (size < 0 || (size > 0 && !dateText) || (format && kinds) ||
      kinds == (DATE_SHORTDATE | DATE_LONGDATE)) {
    kernel::set_last_error(ERROR_INVALID_PARAMETER);
    return 0;
  }
  SYSTEMTIME today{};
  if (!date) {
    GetLocalTime(&today);
    date = &today;
  }
  std::u16string picture = format                   ? kernel::from_wide(format)
                           : kinds == DATE_LONGDATE ? u"dddd, MMMM dd, yyyy"
                                                    : u"M/d/yy";
  const auto text = kernel::format_date(*date, picture);
  if (!text) {
    kernel::set_last_error(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const int needed = static_cast<int>(text->size()) + 1;
  if (size == 0) return needed;
  // Tested before copying, so a buffer that is too small is left untouched.
  if (size < needed) {
    kernel::set_last_error(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  std::copy(text->begin(), text->end(), dateText);
  dateText[text->size()] = 0;
  return needed;
}
