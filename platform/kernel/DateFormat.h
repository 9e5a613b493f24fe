// Formatting a calendar date by a picture (see ppc/locale.h), apart from the C entry point so
// that it can be checked without a device.
#pragma once

#include <optional>
#include <string>

#include "ppc/types.h"

namespace ppc::kernel {

// The date as text by `picture`; null when the date is no calendar date (its day of the week
// is worked out from the date, whatever wDayOfWeek says).
std::optional<std::u16string> format_date(const SYSTEMTIME& date, std::u16string_view picture);

}  // namespace ppc::kernel
