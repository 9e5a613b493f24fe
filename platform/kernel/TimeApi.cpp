// Time functions on the device's virtual clock.
#include "kernel/KernelApi.h"
#include "ppc/kernel.h"

using ppc::kernel::ApiCall;

DWORD GetTickCount() {
  ApiCall call;
  // The cast keeps the low 32 bits, so the count wraps to 0 after 2^32 ms, about 49.7 days.
  // Unsigned subtraction of two readings still gives the right interval across one wrap.
  return static_cast<DWORD>(call.device.clock().now_ms());
}

void GetSystemTime(SYSTEMTIME* time) {
  ApiCall call;
  // A null pointer is ignored, as the function has no way to report failure.
  if (time) ppc::kernel::filetime_to_systemtime(call.device.clock().utc_filetime(), *time);
}

void GetLocalTime(SYSTEMTIME* time) {
  ApiCall call;
  if (time) ppc::kernel::filetime_to_systemtime(call.device.clock().local_filetime(), *time);
}

BOOL SetSystemTime(const SYSTEMTIME* time) {
  ApiCall call;
  std::uint64_t ft;
  // The null test must come first, since the conversion dereferences time. ft has no initial value
  // and is used only once the conversion has succeeded.
  if (!time || !ppc::kernel::systemtime_to_filetime(*time, ft)) {
    call.fail(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  call.device.clock().set_utc_filetime(ft);
  return TRUE;
}

BOOL SetLocalTime(const SYSTEMTIME* time) {
  ApiCall call;
  std::uint64_t ft;
  if (!time || !ppc::kernel::systemtime_to_filetime(*time, ft)) {
    call.fail(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  call.device.clock().set_local_filetime(ft);
  return TRUE;
}

BOOL SystemTimeToFileTime(const SYSTEMTIME* system, FILETIME* file) {
  std::uint64_t ft;
  if (!system || !file || !ppc::kernel::systemtime_to_filetime(*system, ft)) {
    // This function uses no device state and takes no ApiCall, so it may run where there is no
    // current simulated thread; the error is then simply not recorded.
    if (auto* t = ppc::kernel::current_thread_or_null()) t->last_error = ERROR_INVALID_PARAMETER;
    return FALSE;
  }
  file->dwLowDateTime = static_cast<DWORD>(ft);
  file->dwHighDateTime = static_cast<DWORD>(ft >> 32);
  return TRUE;
}

BOOL FileTimeToSystemTime(const FILETIME* file, SYSTEMTIME* system) {
  if (!file || !system) return FALSE;
  // The high half is widened before the shift, because shifting a 32-bit value by 32 is undefined.
  // High 1 and low 2 give 0x100000002.
  std::uint64_t ft = (static_cast<std::uint64_t>(file->dwHighDateTime) << 32) | file->dwLowDateTime;
  return ppc::kernel::filetime_to_systemtime(ft, *system) ? TRUE : FALSE;
}

DWORD GetLastError() { return ppc::kernel::last_error(); }
void SetLastError(DWORD error) { ppc::kernel::set_last_error(error); }
