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

// Calls, as the other party and the handset's user make them (NetworkCalls.h). The phone
// program learns of each step from the radio, as it would on a handset. Each returns an empty
// string, or why the network refused the step (nothing changed then).
//
// A caller rings the handset. Blanks in a number are dropped ("+44 20 7946 0000").
std::string call_incoming(kernel::Device& device, std::u16string number);
// The handset dials a number, as the dialer's Talk button does.
std::string call_outgoing(kernel::Device& device, std::u16string number);
// The called side answers: the user a ringing call, the far end a dialled one.
std::string call_answer(kernel::Device& device);
// The called side turns the call down: the user a ringing call, the far end a dialled one.
std::string call_reject(kernel::Device& device);
// One side hangs up the call that is up (a far end hanging up a ringing call gave up).
std::string call_end(kernel::Device& device, CallSide by);
// The call that is up, or null.
std::optional<Call> current_call(kernel::Device& device);

}  // namespace ppc::telephony
