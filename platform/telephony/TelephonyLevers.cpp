/*
 * Applies outside changes to the simulated cellular network and reads its state back. Setters run
 * through change_network, steps of a call through call_lever and queries through read_network. All
 * three take the telephony lock and settle due requests first, so a lever meets the network as it
 * stands now. Notices for radio clients are queued under that lock, and the windows to wake are
 * collected in a list. The wake messages are posted only after the lock is released, because
 * posting takes the kernel lock. Setters also save the configuration to the device image, while
 * steps of a call do not.
 */
#include "telephony/TelephonyLevers.h"

#include <type_traits>

#include "kernel/Device.h"
#include "kernel/Text.h"
#include "telephony/Telephony.h"
#include "user/WindowManager.h"

namespace ppc::telephony {

namespace {

// Tells the radio's clients that notices wait for them (the telephony lock is released: the
// kernel's lock comes first).
void wake_radio_clients(kernel::Device& device, const std::vector<HWND>& windows) {
  if (windows.empty()) return;
  user::Lock lock(device.kernel_lock());
  auto& manager = device.windows();
  // A window may have been destroyed since its handle was collected, because no lock was held in
  // between. Each handle is therefore looked up again, and one that is gone is skipped.
  for (HWND window : windows)
    if (user::Window* w = manager.tree().find(window))
      manager.messaging().post(*w, kRadioWakeMessage, 0, 0);
}

// Runs `change` on the network under its lock, after answering what is due, and keeps the result
// in the device image. `change` may queue notices for the radio's clients.
template <typename Change>
void change_network(kernel::Device& device, const char* what, std::string detail, Change change) {
  Telephony& telephony = device.telephony();
  std::vector<HWND> wake;
  {
    std::lock_guard lock(telephony.lock());
    telephony.settle();
    // The parameters of `change` decide what it can do. One that takes the telephony and the wake
    // list can queue notices; one that takes only the network leaves `wake` empty, so no window is
    // posted to.
    if constexpr (std::is_invocable_v<Change, CellularNetwork&, Telephony&, std::vector<HWND>&>)
      change(telephony.network(), telephony, wake);
    else
      change(telephony.network());
    telephony.save();
    telephony.trace("network.lever", {{"change", what}, {"value", std::move(detail)}});
  }
  wake_radio_clients(device, wake);
  device.scheduler().notify_external();
}

// Runs one step of the call on the network; a refused step changes nothing and is not traced
// as a change.
template <typename Step>
std::string call_lever(kernel::Device& device, const char* what, Step step) {
  Telephony& telephony = device.telephony();
  std::vector<HWND> wake;
  std::string error;
  {
    std::lock_guard lock(telephony.lock());
    telephony.settle();
    auto& network = telephony.network();
    // Read before the step runs, because it only serves to word a refusal: NoCall while a call was
    // Active is reported as a call already answered, not as a missing one.
    const CallState before = network.calls().state();
    const CallOutcome outcome = step(network, telephony.now_ms());
    if (outcome.ok()) {
      telephony.call_step(outcome.change, wake);
    } else {
      error = std::string(what) + ": ";
      if (outcome.refusal == CallRefusal::NoCall)
        error += before == CallState::Active ? "the call is already answered (call end)"
                                             : "there is no call (call incoming NUMBER)";
      else
        error += refusal_message(outcome.refusal);
      telephony.trace("network.call-refused",
                      {{"step", what}, {"reason", refusal_message(outcome.refusal)}});
    }
  }
  // After a refusal the list is empty, so no client is woken.
  wake_radio_clients(device, wake);
  device.scheduler().notify_external();
  return error;
}

// A number as people write it ("+44 20 7946 0000") in the form the network uses.
std::u16string without_blanks(std::u16string number) {
  // "+44 20 7946 0000" becomes "+442079460000". Only the space character is removed; hyphens,
  // brackets and tabs stay.
  std::erase(number, u' ');
  return number;
}

// The plain `auto` return type yields a value, never a reference, so the caller holds a snapshot
// that stays valid after the lock is released. A read can still change state, because settle()
// answers due requests first.
template <typename Read>
auto read_network(kernel::Device& device, Read read) {
  Telephony& telephony = device.telephony();
  std::lock_guard lock(telephony.lock());
  telephony.settle();
  return read(telephony.network());
}

}  // namespace

void set_operator(kernel::Device& device, std::u16string name) {
  // The trace text is made from `name` before the lambda runs. The lambda holds a reference and
  // moves the string out only inside change_network, so both uses see the full name.
  change_network(device, "operator", kernel::to_utf8(name),
                 [&](CellularNetwork& n) { n.config().operator_name = std::move(name); });
}

void set_radio(kernel::Device& device, RadioState state) {
  change_network(device, "radio", radio_word(state),
                 [&](CellularNetwork& n, Telephony& telephony, std::vector<HWND>& wake) {
                   // The old state must be read before it is overwritten: radio_changed compares
                   // it with the registration the network reports after the assignment.
                   const RadioState before = n.config().radio;
                   n.config().radio = state;
                   telephony.radio_changed(before, wake);
                 });
}

void set_line_devices(kernel::Device& device, std::vector<std::u16string> names) {
  std::string detail;
  // Names "A" and "B" are traced as "A, B", and an empty list as an empty value. This must come
  // before the lambda moves `names` away.
  for (const auto& name : names) detail += (detail.empty() ? "" : ", ") + kernel::to_utf8(name);
  change_network(device, "lines", detail,
                 [&](CellularNetwork& n) { n.config().lines = std::move(names); });
}

void set_line_fail_negotiate(kernel::Device& device, DWORD id) {
  // Ids add up over several calls, whereas set_line_fail_open replaces its earlier count.
  change_network(device, "fail-negotiate", std::to_string(id),
                 [&](CellularNetwork& n) { n.config().fail_negotiate.insert(id); });
}

void set_line_fail_open(kernel::Device& device, DWORD count) {
  change_network(device, "fail-open", std::to_string(count),
                 [&](CellularNetwork& n) { n.config().fail_open = count; });
}

void set_network_forwarding(kernel::Device& device, ForwardCondition condition,
                            std::u16string number) {
  // Built before `number` is moved into the network. An empty number, which clears the condition,
  // is traced as "off".
  const std::string detail = std::string(condition_word(condition)) + "=" +
                             (number.empty() ? "off" : kernel::to_utf8(number));
  change_network(device, "forwarding", detail,
                 [&](CellularNetwork& n, Telephony& telephony, std::vector<HWND>& wake) {
                   // The table is changed before the clients are told. Their notice carries no
                   // number, only the fact that forwarding changed.
                   n.set_forwarding(condition, std::move(number));
                   telephony.forwarding_changed(wake);
                 });
}

void set_network_fault(kernel::Device& device, RequestFault fault) {
  // Indexed by the numeric value of the fault, so the words must stay in the order of
  // RequestFault. A new enumerator needs a word here, or the index runs past the array.
  const char* words[] = {"none", "reject", "reject-later"};
  change_network(device, "fault", words[static_cast<int>(fault)],
                 [&](CellularNetwork& n) { n.config().fault = fault; });
}

void set_network_reply_delay(kernel::Device& device, std::uint64_t ms) {
  change_network(device, "delay", std::to_string(ms) + "ms",
                 [&](CellularNetwork& n) { n.config().reply_delay_ms = ms; });
}

void set_network_status_fault(kernel::Device& device, StatusFault fault) {
  // The same rule ties these words to the order of StatusFault.
  const char* words[] = {"none", "first", "second"};
  change_network(device, "status-fails", words[static_cast<int>(fault)],
                 [&](CellularNetwork& n) { n.config().status_fault = fault; });
}

void clear_network_faults(kernel::Device& device) {
  change_network(device, "fault", "none", [](CellularNetwork& n) {
    // The delay is taken from a freshly constructed configuration, so its default is defined in
    // one place only.
    const NetworkConfig defaults;
    n.config().fault = RequestFault::None;
    n.config().reply_delay_ms = defaults.reply_delay_ms;
    n.config().status_fault = StatusFault::None;
  });
}

std::u16string network_forwarding(kernel::Device& device, ForwardCondition condition) {
  return read_network(device, [condition](CellularNetwork& n) {
    // The condition's numeric value is the index into the forwarding table, so the two must keep
    // the same order.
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

std::string call_incoming(kernel::Device& device, std::u16string number) {
  number = without_blanks(std::move(number));
  return call_lever(device, "call incoming", [&](CellularNetwork& n, std::uint64_t now) {
    // Registration and time are read inside the step, under the lock and after settling, so the
    // network judges the call by its present state.
    return n.calls().incoming(std::move(number), n.registered(), now);
  });
}

std::string call_outgoing(kernel::Device& device, std::u16string number) {
  number = without_blanks(std::move(number));
  return call_lever(device, "call outgoing", [&](CellularNetwork& n, std::uint64_t now) {
    return n.calls().dial(std::move(number), n.registered(), now);
  });
}

std::string call_answer(kernel::Device& device) {
  return call_lever(device, "call answer", [](CellularNetwork& n, std::uint64_t now) {
    auto& calls = n.calls();
    // While Dialing, the handset is the caller, so the far end answers. In every other state the
    // handset is taken as the answering side, and answer() decides whether there is anything to
    // answer.
    return calls.answer(calls.state() == CallState::Dialing ? CallSide::FarEnd : CallSide::Handset,
                        now);
  });
}

std::string call_reject(kernel::Device& device) {
  return call_lever(device, "call reject", [](CellularNetwork& n, std::uint64_t) {
    auto& calls = n.calls();
    // The side is chosen as in call_answer: the far end turns down a call being dialled, the
    // handset any other.
    return calls.reject(calls.state() == CallState::Dialing ? CallSide::FarEnd : CallSide::Handset);
  });
}

std::string call_end(kernel::Device& device, CallSide by) {
  return call_lever(device, "call end",
                    [by](CellularNetwork& n, std::uint64_t) { return n.calls().end(by); });
}

std::optional<Call> current_call(kernel::Device& device) {
  // Returns a copy, so later steps of the call do not show in it.
  return read_network(device, [](CellularNetwork& n) { return n.calls().current(); });
}

}  // namespace ppc::telephony
