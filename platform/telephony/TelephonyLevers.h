// The driver's levers on the cellular network and the line devices (tests, scenario scripts, the
// simulator): what the operator, the radio or another handset would change, the faults a tester
// injects, and what the network was asked. They run outside the device (no simulated thread),
// answer the requests that are due first, and keep every change in the device image, so that a
// lever pulled before boot prepares the device.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "telephony/CellularNetwork.h"

namespace ppc::kernel {
class Device;
}

namespace ppc::telephony {

void set_operator(kernel::Device& device, std::u16string name);
void set_radio(kernel::Device& device, RadioState state);
// The line devices in id order (none at all is allowed: a handset without a phone line).
void set_line_devices(kernel::Device& device, std::vector<std::u16string> names);
// The line device with this id fails its version negotiation from now on.
void set_line_fail_negotiate(kernel::Device& device, DWORD id);
// The next `count` line opens fail.
void set_line_fail_open(kernel::Device& device, DWORD count);

// Forwarding changed from outside, as the operator or another handset would: one condition set
// to a number, or cleared with an empty one.
void set_network_forwarding(kernel::Device& device, ForwardCondition condition,
                            std::u16string number);
void set_network_fault(kernel::Device& device, RequestFault fault);
void set_network_reply_delay(kernel::Device& device, std::uint64_t ms);
void set_network_status_fault(kernel::Device& device, StatusFault fault);
// All faults off and the reply delay back to its default.
void clear_network_faults(kernel::Device& device);

// The number the network keeps for a condition (empty: none); a conditional number masked by
// unconditional forwarding is still kept.
std::u16string network_forwarding(kernel::Device& device, ForwardCondition condition);
// Forwarding requests the handset sent since the device was opened.
std::size_t network_request_count(kernel::Device& device);
// The entries of the last request in the order sent (empty: a cancel); null before the first.
std::optional<std::vector<ForwardEntry>> network_last_request(kernel::Device& device);
// The network's configuration as it stands.
NetworkConfig network_config(kernel::Device& device);

}  // namespace ppc::telephony
