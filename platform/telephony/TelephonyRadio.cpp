// The radio's clients and the notices queued for them (see telephony/Radio.h).
#include <algorithm>

#include "kernel/Text.h"
#include "telephony/Telephony.h"

namespace ppc::telephony {

// Keeps the client's list sorted by due time, which take_radio_notices relies on. With notices due
// at 100, 200 and 300, a new one due at 200 goes just before the 300.
void Telephony::queue_radio_notice(RadioClient& client, std::uint64_t due, RadioNotice notice,
                                   std::vector<HWND>& wake) {
  // After every notice due no later: notices keep the order they were made in.
  auto at = std::upper_bound(client.notices.begin(), client.notices.end(), due,
                             [](std::uint64_t d, const auto& entry) { return d < entry.first; });
  client.notices.insert(at, {due, std::move(notice)});
  // A window is listed once, however many notices one operation queues for it. It is listed for a
  // notice due later too; take_radio_notices then tells when that one falls due.
  if (std::find(wake.begin(), wake.end(), client.window) == wake.end())
    wake.push_back(client.window);
}

void Telephony::queue_startup_reports(RadioClient& client, std::vector<HWND>& wake) {
  // A report time already past is moved up to now. With services due at 5000, a client added at
  // 2000 gets that report at 5000, and one added at 9000 gets it at once.
  const std::uint64_t now = now_ms();
  queue_radio_notice(client, std::max(now, registered_report_ms_),
                     {RadioNotice::Kind::Registered, {}}, wake);
  queue_radio_notice(client, std::max(now, services_report_ms_),
                     {RadioNotice::Kind::ServicesReady, {}}, wake);
}

DWORD Telephony::add_radio_client(RadioClient client, std::vector<HWND>& wake) {
  client.handle = next_radio_client_++;
  // References into a std::map survive later insertions, so `added` stays valid until this client
  // is removed.
  auto& added = radio_clients_[client.handle] = std::move(client);
  // A client added while the radio is unregistered gets no reports yet; radio_changed queues them
  // when the radio registers.
  if (network_.registered()) queue_startup_reports(added, wake);
  return added.handle;
}

RadioClient* Telephony::radio_client(DWORD handle, DWORD process) {
  // A handle owned by another process is treated like an unknown one.
  auto it = radio_clients_.find(handle);
  return it == radio_clients_.end() || it->second.process != process ? nullptr : &it->second;
}

// Notices still waiting are discarded with the client, and an unknown handle is ignored.
void Telephony::remove_radio_client(DWORD handle) { radio_clients_.erase(handle); }

std::vector<RadioNotice> Telephony::take_radio_notices(RadioClient& client,
                                                       std::optional<std::uint64_t>& next) {
  const std::uint64_t now = now_ms();
  std::vector<RadioNotice> due;
  // The list is sorted, so the due notices form its front. At time 200, dues of 100, 200 and 300
  // give two notices, and `next` becomes 300.
  auto end = client.notices.begin();
  while (end != client.notices.end() && end->first <= now) ++end;
  for (auto it = client.notices.begin(); it != end; ++it) {
    const auto kind = it->second.kind;
    // A report of the radio's start that fell due after it lost its registration is stale.
    const bool report =
        kind == RadioNotice::Kind::Registered || kind == RadioNotice::Kind::ServicesReady;
    // Skipped but still erased below, so it cannot turn up after a later registration, which
    // queues fresh reports.
    if (report && !network_.registered()) continue;
    if (report)
      trace("radio.report",
            {{"report", kind == RadioNotice::Kind::Registered ? "registered" : "services-ready"},
             {"client", std::to_string(client.handle)}});
    due.push_back(std::move(it->second));
  }
  client.notices.erase(client.notices.begin(), end);
  next.reset();
  if (!client.notices.empty()) next = client.notices.front().first;
  return due;
}

void Telephony::call_step(const CallChange& change, std::vector<HWND>& wake) {
  const Call& call = change.call;
  trace("network.call", {{"call", std::to_string(call.id)},
                         {"event", call_change_word(change.kind)},
                         {"by", call_side_word(change.by)},
                         {"direction", call_direction_word(call.direction)},
                         {"number", kernel::to_utf8(call.number)},
                         {"state", call_state_word(call.state)}});
  // Every client gets its own copy of the change, due at once. The step is traced even when there
  // are no clients.
  for (auto& [handle, client] : radio_clients_)
    queue_radio_notice(client, now_ms(), {RadioNotice::Kind::Call, change}, wake);
}

void Telephony::forwarding_changed(std::vector<HWND>& wake) {
  for (auto& [handle, client] : radio_clients_)
    queue_radio_notice(client, now_ms(), {RadioNotice::Kind::ForwardingChanged, {}}, wake);
}

void Telephony::radio_changed(RadioState before, std::vector<HWND>& wake) {
  const bool was = before == RadioState::On;
  // Asks for the present registration, so the caller must have stored the new state already.
  const bool is = network_.registered();
  if (was == is) return;
  if (is) {
    // Switched on while the device runs: the radio registers at once.
    registered_report_ms_ = now_ms();
    services_report_ms_ = registered_report_ms_ + kServicesReadyAfterMs;
    for (auto& [handle, client] : radio_clients_) queue_startup_reports(client, wake);
    return;
  }
  const CallOutcome dropped = network_.calls().drop();
  // With no call up the drop is refused, and nothing is traced or queued.
  if (dropped.ok()) call_step(dropped.change, wake);
}

}  // namespace ppc::telephony
