// Small text helpers shared by the platform: the case folding the handset uses for names
// (kernel/CaseFold.h) and UTF conversions.
#pragma once

#include <string>
#include <string_view>

#include "kernel/CaseFold.h"
#include "kernel/Trace.h"

namespace ppc::kernel {


// A NUL-terminated UTF-16 string, empty for null.
std::u16string from_wide(const char16_t* text);

}  // namespace ppc::kernel
