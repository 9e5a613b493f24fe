// The registry converts text with the device's UTF conversions.
#pragma once

#include "kernel/Utf.h"

namespace ppc::registry {

using kernel::from_utf16le;
using kernel::to_utf16le;
using kernel::utf16_to_utf8;
using kernel::utf16_to_utf8_lossy;
using kernel::utf8_to_utf16;

}  // namespace ppc::registry
