// The platform error code (ERROR_...) that stands for a failed host call's errno.
#pragma once

#include "ppc/files.h"

namespace ppc::fs {

DWORD error_from_errno(int host_errno);

}  // namespace ppc::fs
