/*
 * Checks what host-side callers pass in and hands it to the device's remote access object, which
 * holds the connections. The two calls that bring in a new connection share one name check and,
 * when it fails, fill `error` and leave the device untouched. Dropping, listing and testing go
 * straight to that object, so no state is kept here.
 */
#include "telephony/RemoteAccessLevers.h"

#include "kernel/CaseFold.h"
#include "kernel/Device.h"
#include "ppc/ras.h"

namespace ppc::telephony {

namespace {

// Lengths count UTF-16 units without a terminator, so an entry name of exactly RAS_MaxEntryName
// units still passes.
bool check_names(const std::u16string& entry, const std::u16string& device_name,
                 std::string& error) {
  if (entry.empty() || entry.size() > RAS_MaxEntryName) {
    error = "a connection name has 1 to 20 characters";
    return false;
  }
  if (device_name.empty() || device_name.size() > RAS_MaxDeviceName) {
    error = "a device name has 1 to 128 characters";
    return false;
  }
  return true;
}

}  // namespace

bool connect_data(kernel::Device& device, const std::u16string& entry,
                  const std::u16string& device_name, const std::string& address,
                  std::string& error) {
  if (!check_names(entry, device_name, error)) return false;
  std::uint32_t number = 0;
  if (!address.empty()) {
    const auto parsed = parse_address(address);
    if (!parsed || *parsed == 0) {
      error = "\"" + address + "\" is not an address of the form a.b.c.d";
      return false;
    }
    number = *parsed;
  }
  device.remote_access().connect(entry, device_name, number);
  return true;
}

bool start_data_connection(kernel::Device& device, const std::u16string& entry,
                           const std::u16string& device_name, std::string& error) {
  if (!check_names(entry, device_name, error)) return false;
  device.remote_access().start_connecting(entry, device_name);
  return true;
}

int drop_data_connection(kernel::Device& device, const std::u16string& entry) {
  return device.remote_access().drop(entry);
}

std::vector<DataConnection> data_connections(kernel::Device& device) {
  return device.remote_access().connections();
}

bool data_connected(kernel::Device& device, const std::u16string& entry) {
  // Names are compared case-folded, and a connection still being set up does not count.
  for (const auto& c : device.remote_access().connections())
    if (c.state == ConnectionState::Connected &&
        (entry.empty() || kernel::equal_folded(c.entry, entry)))
      return true;
  return false;
}

}  // namespace ppc::telephony
