// The kernel's text module in one include: the UTF conversions (kernel/Utf.h) and the case
// folding the handset uses for names (kernel/CaseFold.h), the only ones in the platform, the
// handset program and the resource compiler.
#pragma once

#include <string>
#include <string_view>

#include "kernel/CaseFold.h"
#include "kernel/Utf.h"

namespace ppc::kernel {

// A NUL-terminated UTF-16 string, empty for null.
std::u16string from_wide(const char16_t* text);

}  // namespace ppc::kernel
