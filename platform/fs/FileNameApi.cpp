// The C API functions that work on files and folders by name.

#include <string>
#include <string_view>

#include "fs/FileSystem.h"
#include "kernel/Current.h"
#include "kernel/Device.h"
#include "kernel/Text.h"
#include "ppc/files.h"

namespace {

// Turns a file system error code into the BOOL the API returns. On success the last error is left
// as it was.
BOOL report(DWORD error) {
  if (error == ERROR_SUCCESS) return TRUE;
  ppc::kernel::set_last_error(error);
  return FALSE;
}

// A change the files refused goes into the trace, as CreateFileW's do (FileApi.cpp). Removing
// what is not there, or making a folder that is, is no failure.
BOOL report_change(const char* call, LPCWSTR path, DWORD error) {
  // As a string_view the name is compared by its characters; comparing the char pointers
  // themselves would compare addresses.
  const std::string_view name = call;
  const bool missing = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
  const bool removal = name == "DeleteFileW" || name == "RemoveDirectoryW";
  // Only folder creation is excused for an existing target: a CopyFileW refused with
  // ERROR_ALREADY_EXISTS would still be traced.
  const bool there = error == ERROR_ALREADY_EXISTS && name == "CreateDirectoryW";
  // For example, DeleteFileW with ERROR_FILE_NOT_FOUND makes missing and removal both true and
  // leaves no trace, while MoveFileW with the same error is recorded.
  if (error != ERROR_SUCCESS && !(missing && removal) && !there) {
    ppc::kernel::current_device().trace().record(
        "file.write-failed",
        {{"call", call}, {"path", ppc::kernel::to_utf8(path)}, {"error", std::to_string(error)}});
  }
  // Tracing does not change the outcome: an excused error still gives the caller FALSE and the
  // error code.
  return report(error);
}

}  // namespace

PPCAPI DWORD GetFileAttributesW(LPCWSTR fileName) {
  ppc::kernel::checkpoint();
  if (fileName == nullptr) {
    ppc::kernel::set_last_error(ERROR_PATH_NOT_FOUND);
    return INVALID_FILE_ATTRIBUTES;
  }
  ppc::fs::Result<ppc::fs::EntryInfo> entry = ppc::fs::current_files().stat(fileName);
  if (!entry) {
    ppc::kernel::set_last_error(entry.error());
    return INVALID_FILE_ATTRIBUTES;
  }
  // The last error is not cleared here, so a caller tells failure by the return value
  // INVALID_FILE_ATTRIBUTES.
  return entry->attributes;
}

PPCAPI BOOL SetFileAttributesW(LPCWSTR fileName, DWORD attributes) {
  ppc::kernel::checkpoint();
  // A null name goes straight to report, because report_change would convert it to UTF-8 for the
  // trace.
  if (fileName == nullptr) return report(ERROR_PATH_NOT_FOUND);
  return report_change("SetFileAttributesW", fileName,
                       ppc::fs::current_files().set_attributes(fileName, attributes));
}

PPCAPI BOOL DeleteFileW(LPCWSTR fileName) {
  ppc::kernel::checkpoint();
  if (fileName == nullptr) return report(ERROR_PATH_NOT_FOUND);
  return report_change("DeleteFileW", fileName, ppc::fs::current_files().delete_file(fileName));
}

PPCAPI BOOL CreateDirectoryW(LPCWSTR pathName, LPSECURITY_ATTRIBUTES securityAttributes) {
  ppc::kernel::checkpoint();
  if (pathName == nullptr) return report(ERROR_PATH_NOT_FOUND);
  return report_change("CreateDirectoryW", pathName,
                       ppc::fs::current_files().create_directory(pathName));
}

PPCAPI BOOL RemoveDirectoryW(LPCWSTR pathName) {
  ppc::kernel::checkpoint();
  if (pathName == nullptr) return report(ERROR_PATH_NOT_FOUND);
  return report_change("RemoveDirectoryW", pathName,
                       ppc::fs::current_files().remove_directory(pathName));
}

PPCAPI BOOL MoveFileW(LPCWSTR existingFileName, LPCWSTR newFileName) {
  ppc::kernel::checkpoint();
  if (existingFileName == nullptr || newFileName == nullptr) return report(ERROR_PATH_NOT_FOUND);
  // The trace names the target, even when the source was the cause of the error.
  return report_change("MoveFileW", newFileName,
                       ppc::fs::current_files().move(existingFileName, newFileName));
}

PPCAPI BOOL CopyFileW(LPCWSTR existingFileName, LPCWSTR newFileName, BOOL failIfExists) {
  ppc::kernel::checkpoint();
  if (existingFileName == nullptr || newFileName == nullptr) return report(ERROR_PATH_NOT_FOUND);
  // Any nonzero failIfExists selects Fail; FALSE asks for an existing target to be replaced.
  return report_change("CopyFileW", newFileName,
                       ppc::fs::current_files().copy(
                           existingFileName, newFileName,
                           failIfExists ? ppc::fs::IfExists::Fail : ppc::fs::IfExists::Replace));
}
