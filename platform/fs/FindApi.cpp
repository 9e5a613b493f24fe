// The folder search functions of the C API.

#include <memory>

#include "fs/FileSystem.h"
#include "fs/FindObject.h"
#include "kernel/Current.h"
#include "ppc/files.h"

using ppc::fs::FindObject;
using ppc::kernel::set_last_error;

// Takes all matches at once and returns the first. With three matches, this call gives one,
// FindNextFileW gives two more, and its third call fails with ERROR_NO_MORE_FILES.
PPCAPI HANDLE FindFirstFileW(LPCWSTR fileName, LPWIN32_FIND_DATAW findData) {
  ppc::kernel::checkpoint();
  if (fileName == nullptr || findData == nullptr) {
    set_last_error(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  ppc::fs::Result<std::vector<ppc::fs::EntryInfo>> entries =
      ppc::fs::current_files().find(fileName);
  if (!entries) {
    set_last_error(entries.error());
    return INVALID_HANDLE_VALUE;
  }
  auto search = std::make_shared<FindObject>(std::move(*entries));
  std::optional<ppc::fs::EntryInfo> first = search->next();
  // An empty result is reported as an error before any handle is made, so the caller has nothing
  // to close.
  if (!first) {
    set_last_error(ERROR_FILE_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  HANDLE handle = ppc::kernel::insert_handle(search);
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE) {
    set_last_error(ERROR_TOO_MANY_OPEN_FILES);
    return INVALID_HANDLE_VALUE;
  }
  // Filled last, so findData is left alone on every failure.
  ppc::fs::fill_find_data(*first, *findData);
  return handle;
}

PPCAPI BOOL FindNextFileW(HANDLE findFile, LPWIN32_FIND_DATAW findData) {
  ppc::kernel::checkpoint();
  // The shared pointer keeps the search alive through this call even if another thread closes the
  // handle.
  std::shared_ptr<FindObject> search = ppc::kernel::lookup_handle_as<FindObject>(findFile);
  if (!search) {
    set_last_error(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  // Checked before next(), so a call without a buffer does not use up an entry.
  if (findData == nullptr) {
    set_last_error(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::optional<ppc::fs::EntryInfo> entry = search->next();
  // The handle stays open at the end of the list, and further calls give the same error until
  // FindClose.
  if (!entry) {
    set_last_error(ERROR_NO_MORE_FILES);
    return FALSE;
  }
  ppc::fs::fill_find_data(*entry, *findData);
  return TRUE;
}

PPCAPI BOOL FindClose(HANDLE findFile) {
  ppc::kernel::checkpoint();
  // Only a search handle is closed here; a file handle passed by mistake stays open.
  if (!ppc::kernel::lookup_handle_as<FindObject>(findFile) ||
      !ppc::kernel::close_handle(findFile)) {
    set_last_error(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return TRUE;
}
