// The driver's side of remote access (tests, scenario scripts, the web screen): data
// connections coming up, being set up and dropping, as the network would make them, and a look
// at their state. Safe to call from any host thread.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "telephony/RemoteAccess.h"

namespace ppc::kernel {
class Device;
}

namespace ppc::telephony {

// A connection named `entry` over `device_name` ("Cellular Line") comes up with `address`
// ("a.b.c.d"; empty: the next address the network hands out). False with `error` for an empty
// name or a malformed address.
bool connect_data(kernel::Device& device, const std::u16string& entry,
                  const std::u16string& device_name, const std::string& address,
                  std::string& error);
// A connection starts being set up (it is listed, not yet connected).
bool start_data_connection(kernel::Device& device, const std::u16string& entry,
                           const std::u16string& device_name, std::string& error);
// The network drops the named connection (empty: every one); returns how many dropped.
int drop_data_connection(kernel::Device& device, const std::u16string& entry);

std::vector<DataConnection> data_connections(kernel::Device& device);
// Whether the named connection (empty: any) is connected.
bool data_connected(kernel::Device& device, const std::u16string& entry);

}  // namespace ppc::telephony
