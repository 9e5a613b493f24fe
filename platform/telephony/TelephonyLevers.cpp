#include "telephony/TelephonyLevers.h"

#include "kernel/Device.h"
#include "kernel/Text.h"
#include "telephony/Telephony.h"

namespace ppc::telephony {

namespace {

// Runs `change` on the network under its lock, after answering what is due, and keeps the result
// in the device image.
template <typename Change>
void change_network(kernel::Device& device, const char* what, std::string detail, Change change) {
  Telephony& telephony = device.telephony();
  {
    std::lock_guard lock(telephony.lock());
    telephony.settle();
    change(telephony.network());
    telephony.save();
    telephony.trace("network.lever", {{"change", what}, {"value", std::move(detail)}});
  }
  device.scheduler().notify_external();
}

template <typename Read>
auto read_network(kernel::Device& device, Read read) {
  Telephony& telephony = device.telephony();
  std::lock_guard lock(telephony.lock());
  telephony.settle();
  return read(telephony.network());
}

}  // namespace

void set_operator(kernel::Device& device, std::u16string name) {
  change_network(device, "operator", kernel::to_utf8(name),
                 [&](CellularNetwork& n) { n.config().operator_name = std::move(name); });
}

void set_radio(kernel::Device& device, RadioState state) {
  change_network(device, "radio", radio_word(state),
                 [&](CellularNetwork& n) { n.config().radio = state; });
}

void set_line_devices(kernel::Device& device, std::vector<std::u16string> names) {
  std::string detail;
  for (const auto& name : names) detail += (detail.empty() ? "" : ", ") + kernel::to_utf8(name);
  change_network(device, "lines", detail,
                 [&](CellularNetwork& n) { n.config().lines = std::move(names); });
}

void set_line_fail_negotiate(kernel::Device& device, DWORD id) {
  change_network(device, "fail-negotiate", std::to_string(id),
                 [&](CellularNetwork& n) { n.config().fail_negotiate.insert(id); });
}

void set_line_fail_open(kernel::Device& device, DWORD count) {
  change_network(device, "fail-open", std::to_string(count),
                 [&](CellularNetwork& n) { n.config().fail_open = count; });
}

void set_network_forwarding(kernel::Device& device, ForwardCondition condition,
                            std::u16string number) {
  const std::string detail = std::string(condition_word(condition)) + "=" +
                             (number.empty() ? "off" : kernel::to_utf8(number));
  change_network(device, "forwarding", detail,
                 [&](CellularNetwork& n) { n.set_forwarding(condition, std::move(number)); });
}

void set_network_fault(kernel::Device& device, RequestFault fault) {
  const char* words[] = {"none", "reject", "reject-later"};
  change_network(device, "fault", words[static_cast<int>(fault)],
                 [&](CellularNetwork& n) { n.config().fault = fault; });
}

void set_network_reply_delay(kernel::Device& device, std::uint64_t ms) {
  change_network(device, "delay", std::to_string(ms) + "ms",
                 [&](CellularNetwork& n) { n.config().reply_delay_ms = ms; });
}

void set_network_status_fault(kernel::Device& device, StatusFault fault) {
  const char* words[] = {"none", "first", "second"};
  change_network(device, "status-fails", words[static_cast<int>(fault)],
                 [&](CellularNetwork& n) { n.config().status_fault = fault; });
}

void clear_network_faults(kernel::Device& device) {
  change_network(device, "fault", "none", [](CellularNetwork& n) {
    const NetworkConfig defaults;
    n.config().fault = RequestFault::None;
    n.config().reply_delay_ms = defaults.reply_delay_ms;
    n.config().status_fault = StatusFault::None;
  });
}

std::u16string network_forwarding(kernel::Device& device, ForwardCondition condition) {
  return read_network(device, [condition](CellularNetwork& n) {
    return n.config().forwarding[static_cast<int>(condition)];
  });
}

std::size_t network_request_count(kernel::Device& device) {
  return read_network(device, [](CellularNetwork& n) { return n.request_count(); });
}

std::optional<std::vector<ForwardEntry>> network_last_request(kernel::Device& device) {
  return read_network(device, [](CellularNetwork& n) { return n.last_request(); });
}

NetworkConfig network_config(kernel::Device& device) {
  return read_network(device, [](CellularNetwork& n) { return n.config(); });
}

}  // namespace ppc::telephony
