// How a registry database is opened. Read-only access serves reads and refuses every change
// with `refusal`: ERROR_WRITE_PROTECT for a device image mounted for inspection, ERROR_DISK_FULL
// for one opened read-only because its disk is full. A quota caps the size the
// database may grow to, as a handset's object store is small; a change that would pass it fails
// with ERROR_DISK_FULL and changes nothing.
#pragma once

#include <cstdint>

#include "ppc/types.h"

namespace ppc::registry {

enum class Access { ReadWrite, ReadOnly };

struct OpenOptions {
  Access access = Access::ReadWrite;
  LONG refusal = ERROR_WRITE_PROTECT;
  std::uint64_t quota_bytes = 0;  // 0: no limit beyond the disk's
};

}  // namespace ppc::registry
