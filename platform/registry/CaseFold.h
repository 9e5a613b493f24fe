// Registry names compare with the device's case folding.
#pragma once

#include "kernel/CaseFold.h"

namespace ppc::registry {

using kernel::equal_folded;
using kernel::fold_case;

}  // namespace ppc::registry
