// A file the file system has opened for a device program: the host descriptor, the access it
// was granted, its place in the table of open files, and whether it existed before the open
// (CREATE_ALWAYS and OPEN_ALWAYS report that through ERROR_ALREADY_EXISTS).
#pragma once

#include <memory>

#include "fs/AttributeStore.h"
#include "fs/ShareTable.h"
#include "fs/UniqueFd.h"

namespace ppc::fs {

struct OpenedFile {
  UniqueFd fd;
  DWORD access = 0;  // GENERIC_READ / GENERIC_WRITE bits
  bool existed = false;
  ShareTable::Lease lease;
  std::shared_ptr<AttributeStore> attributes;
};

}  // namespace ppc::fs
