// SHGetSpecialFolderPath: the shell's special folders through the C API.

#include <algorithm>

#include "fs/FileSystem.h"
#include "fs/ShellFolders.h"
#include "kernel/Current.h"
#include "ppc/files.h"

PPCAPI BOOL SHGetSpecialFolderPath(HWND owner, LPWSTR path, int csidl, BOOL create) {
  ppc::kernel::checkpoint();
  std::optional<std::u16string_view> folder = ppc::fs::special_folder_path(csidl);
  if (path == nullptr || !folder) {
    ppc::kernel::set_last_error(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (create) {
    DWORD error = ppc::fs::current_files().create_directories(*folder);
    if (error != ERROR_SUCCESS) {
      ppc::kernel::set_last_error(error);
      return FALSE;
    }
  }
  // Every special folder path is far shorter than the MAX_PATH buffer the caller provides.
  std::copy(folder->begin(), folder->end(), path);
  path[folder->size()] = 0;
  return TRUE;
}
