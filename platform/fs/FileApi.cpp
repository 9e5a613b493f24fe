// The file handle functions of the C API: CreateFileW and what a file handle can do.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "fs/FileObject.h"
#include "fs/FileSystem.h"
#include "kernel/Current.h"
#include "kernel/Device.h"
#include "kernel/Text.h"
#include "ppc/files.h"

namespace {

using ppc::fs::FileObject;
using ppc::kernel::set_last_error;

std::shared_ptr<FileObject> file_of(HANDLE handle) {
  std::shared_ptr<FileObject> file = ppc::kernel::lookup_handle_as<FileObject>(handle);
  if (!file) set_last_error(ERROR_INVALID_HANDLE);
  return file;
}

BOOL fail(DWORD error) {
  set_last_error(error);
  return FALSE;
}

// A write the files refused goes into the device's trace (what, where, the error), so that a
// program that ignores the error still leaves a mark tests and users can see.
void trace_failed_write(const char* call, const std::string& where, DWORD error) {
  ppc::kernel::current_device().trace().record(
      "file.write-failed", {{"call", call}, {"path", where}, {"error", std::to_string(error)}});
}

std::string handle_text(HANDLE handle) {
  return "handle " + std::to_string(reinterpret_cast<std::uintptr_t>(handle));
}

}  // namespace

PPCAPI HANDLE CreateFileW(LPCWSTR fileName, DWORD access, DWORD shareMode,
                          LPSECURITY_ATTRIBUTES securityAttributes, DWORD creation,
                          DWORD flagsAndAttributes, HANDLE templateFile) {
  ppc::kernel::checkpoint();
  if (fileName == nullptr) {
    set_last_error(ERROR_PATH_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  ppc::fs::OpenRequest request{access, shareMode, creation, flagsAndAttributes & 0xFFFF};
  ppc::fs::Result<ppc::fs::OpenedFile> opened = ppc::fs::current_files().open(fileName, request);
  if (!opened) {
    // Opening to write, or to make a file, is a write; a file that is not there to read is not.
    const bool writes = (access & GENERIC_WRITE) != 0 || creation == CREATE_NEW ||
                        creation == CREATE_ALWAYS || creation == OPEN_ALWAYS;
    if (writes) trace_failed_write("CreateFileW", ppc::kernel::to_utf8(fileName), opened.error());
    set_last_error(opened.error());
    return INVALID_HANDLE_VALUE;
  }
  bool existed = opened->existed;
  HANDLE handle = ppc::kernel::insert_handle(std::make_shared<FileObject>(std::move(*opened)));
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE) {
    set_last_error(ERROR_TOO_MANY_OPEN_FILES);
    return INVALID_HANDLE_VALUE;
  }
  // The platform reports that CREATE_ALWAYS or OPEN_ALWAYS found the file already there.
  set_last_error(existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
  return handle;
}

PPCAPI BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD bytesToRead, LPDWORD bytesRead,
                     LPVOID overlapped) {
  ppc::kernel::checkpoint();
  if (bytesRead != nullptr) *bytesRead = 0;
  std::shared_ptr<FileObject> object = file_of(file);
  if (!object) return FALSE;
  if (buffer == nullptr && bytesToRead > 0) return fail(ERROR_INVALID_PARAMETER);
  ppc::fs::Result<std::size_t> done =
      object->read(std::span(static_cast<std::byte*>(buffer), bytesToRead));
  if (!done) return fail(done.error());
  if (bytesRead != nullptr) *bytesRead = static_cast<DWORD>(*done);
  return TRUE;
}

PPCAPI BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD bytesToWrite, LPDWORD bytesWritten,
                      LPVOID overlapped) {
  ppc::kernel::checkpoint();
  if (bytesWritten != nullptr) *bytesWritten = 0;
  std::shared_ptr<FileObject> object = file_of(file);
  if (!object) return FALSE;
  if (buffer == nullptr && bytesToWrite > 0) return fail(ERROR_INVALID_PARAMETER);
  ppc::fs::Result<std::size_t> done =
      object->write(std::span(static_cast<const std::byte*>(buffer), bytesToWrite));
  if (!done) {
    trace_failed_write("WriteFile", handle_text(file), done.error());
    return fail(done.error());
  }
  if (bytesWritten != nullptr) *bytesWritten = static_cast<DWORD>(*done);
  return TRUE;
}

PPCAPI DWORD SetFilePointer(HANDLE file, LONG distance, LONG* distanceHigh, DWORD moveMethod) {
  ppc::kernel::checkpoint();
  std::shared_ptr<FileObject> object = file_of(file);
  if (!object) return INVALID_SET_FILE_POINTER;
  // Without the high half the distance is a signed 32-bit number and the new position must
  // fit 32 bits; with it, the two halves form one signed 64-bit distance.
  std::int64_t move = distance;
  std::uint64_t limit = 0xFFFFFFFFu;
  if (distanceHigh != nullptr) {
    move = static_cast<std::int64_t>(
        (static_cast<std::uint64_t>(static_cast<DWORD>(*distanceHigh)) << 32) |
        static_cast<DWORD>(distance));
    limit = INT64_MAX;
  }
  ppc::fs::Result<std::uint64_t> position = object->seek(move, moveMethod, limit);
  if (!position) {
    set_last_error(position.error());
    return INVALID_SET_FILE_POINTER;
  }
  if (distanceHigh != nullptr) *distanceHigh = static_cast<LONG>(*position >> 32);
  // A position whose low half is 0xFFFFFFFF is told from a failure by the cleared error.
  set_last_error(ERROR_SUCCESS);
  return static_cast<DWORD>(*position);
}

PPCAPI DWORD GetFileSize(HANDLE file, LPDWORD fileSizeHigh) {
  ppc::kernel::checkpoint();
  std::shared_ptr<FileObject> object = file_of(file);
  if (!object) return INVALID_FILE_SIZE;
  ppc::fs::Result<std::uint64_t> size = object->size();
  if (!size) {
    set_last_error(size.error());
    return INVALID_FILE_SIZE;
  }
  if (fileSizeHigh != nullptr) *fileSizeHigh = static_cast<DWORD>(*size >> 32);
  set_last_error(ERROR_SUCCESS);
  return static_cast<DWORD>(*size);
}

PPCAPI BOOL SetEndOfFile(HANDLE file) {
  ppc::kernel::checkpoint();
  std::shared_ptr<FileObject> object = file_of(file);
  if (!object) return FALSE;
  DWORD error = object->set_end();
  if (error != ERROR_SUCCESS) trace_failed_write("SetEndOfFile", handle_text(file), error);
  return error == ERROR_SUCCESS ? TRUE : fail(error);
}

PPCAPI BOOL FlushFileBuffers(HANDLE file) {
  ppc::kernel::checkpoint();
  std::shared_ptr<FileObject> object = file_of(file);
  if (!object) return FALSE;
  DWORD error = object->flush();
  if (error != ERROR_SUCCESS) trace_failed_write("FlushFileBuffers", handle_text(file), error);
  return error == ERROR_SUCCESS ? TRUE : fail(error);
}
