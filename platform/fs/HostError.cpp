#include "fs/HostError.h"

#include <cerrno>

namespace ppc::fs {

DWORD error_from_errno(int host_errno) {
  switch (host_errno) {
    case 0: return ERROR_SUCCESS;
    case ENOENT: return ERROR_FILE_NOT_FOUND;
    // A symbolic link met where the image should hold a file or folder is treated as absent:
    // the device never sees links.
    case ENOTDIR:
    case ELOOP: return ERROR_PATH_NOT_FOUND;
    case EEXIST: return ERROR_ALREADY_EXISTS;
    case ENOTEMPTY: return ERROR_DIR_NOT_EMPTY;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return ERROR_DISK_FULL;
    case EMFILE:
    case ENFILE: return ERROR_TOO_MANY_OPEN_FILES;
    case ENAMETOOLONG: return ERROR_FILENAME_EXCED_RANGE;
    case ENOMEM: return ERROR_NOT_ENOUGH_MEMORY;
    case EROFS: return ERROR_WRITE_PROTECT;
    case EBUSY:
    case ETXTBSY: return ERROR_SHARING_VIOLATION;
    case EINVAL: return ERROR_INVALID_PARAMETER;
    case EIO: return ERROR_WRITE_FAULT;
    case EACCES:
    case EPERM:
    case EISDIR:
    default: return ERROR_ACCESS_DENIED;
  }
}

}  // namespace ppc::fs
