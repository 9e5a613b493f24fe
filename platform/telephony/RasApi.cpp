// The remote access functions over the device's data connections.
#include <algorithm>

#include "kernel/Current.h"
#include "kernel/Device.h"
#include "kernel/Process.h"
#include "ppc/ras.h"
#include "telephony/RemoteAccess.h"

namespace {

ppc::telephony::RemoteAccess& remote_access() {
  return ppc::kernel::current_device().remote_access();
}

// The handles are numbers counted up by RemoteAccess and are not pointers to be followed.
std::uintptr_t handle_value(HRASCONN connection) {
  return reinterpret_cast<std::uintptr_t>(connection);
}

// N comes from the target array. Longer text is cut to N - 1 characters so that the terminator
// fits: with N = 5, "modem" becomes "mode".
template <std::size_t N>
void copy_text(WCHAR (&target)[N], const std::u16string& text) {
  const std::size_t n = std::min(text.size(), N - 1);
  std::copy_n(text.begin(), n, target);
  target[n] = 0;
}

RASCONNSTATE state_of(ppc::telephony::ConnectionState state) {
  switch (state) {
    case ppc::telephony::ConnectionState::Connecting: return RASCS_ConnectDevice;
    case ppc::telephony::ConnectionState::Connected: return RASCS_Connected;
    case ppc::telephony::ConnectionState::Disconnected: return RASCS_Disconnected;
  }
  return RASCS_Disconnected;
}

}  // namespace

DWORD RasEnumConnections(LPRASCONN connections, LPDWORD size, LPDWORD count) {
  ppc::kernel::checkpoint();
  if (!size || !count) return ERROR_INVALID_PARAMETER;
  // The caller must set dwSize in the first record. A null buffer skips this check, so it can be
  // used to ask for the size needed.
  if (connections && (*size < sizeof(RASCONN) || connections[0].dwSize != sizeof(RASCONN)))
    return ERROR_INVALID_SIZE;
  // A copy of the list, so the size and the records agree even if connections change meanwhile.
  const auto all = remote_access().connections();
  const DWORD needed = static_cast<DWORD>(all.size() * sizeof(RASCONN));
  // With no connections needed is 0, so even a null buffer gets through and the loop never touches
  // it. With two connections and room for one, the call fails and size becomes that of two
  // records.
  if (needed > 0 && (!connections || *size < needed)) {
    *size = needed;
    *count = 0;
    return ERROR_BUFFER_TOO_SMALL;
  }
  for (std::size_t i = 0; i < all.size(); ++i) {
    RASCONN& record = connections[i];
    record.dwSize = sizeof(RASCONN);
    record.hrasconn = reinterpret_cast<HRASCONN>(all[i].handle);
    copy_text(record.szEntryName, all[i].entry);
  }
  *size = needed;
  *count = static_cast<DWORD>(all.size());
  return ERROR_SUCCESS;
}

DWORD RasGetConnectStatus(HRASCONN connection, LPRASCONNSTATUS status) {
  ppc::kernel::checkpoint();
  if (!status) return ERROR_INVALID_PARAMETER;
  if (status->dwSize != sizeof(RASCONNSTATUS)) return ERROR_INVALID_SIZE;
  // A dropped connection is still found and reports RASCS_Disconnected with success; its handle
  // becomes invalid once it is hung up or its entry is replaced.
  const auto found = remote_access().find(handle_value(connection));
  if (!found) return ERROR_INVALID_HANDLE;
  status->rasconnstate = state_of(found->state);
  status->dwError = 0;
  copy_text(status->szDeviceType, found->device_type);
  copy_text(status->szDeviceName, found->device_name);
  return ERROR_SUCCESS;
}

DWORD RasHangUp(HRASCONN connection) {
  ppc::kernel::checkpoint();
  const unsigned pid = ppc::kernel::current_process().id();
  // Hanging up removes the connection, so a second call with the same handle gets
  // ERROR_INVALID_HANDLE.
  return remote_access().hang_up(handle_value(connection), pid) ? ERROR_SUCCESS
                                                                : ERROR_INVALID_HANDLE;
}
