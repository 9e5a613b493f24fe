/*
 * Simulates the network's side of call forwarding. A request from the handset is queued with a due
 * time, settling applies the due ones to the forwarding table, and the sending application then
 * collects its replies. A request leaves the queue once it is settled and either delivered or
 * without an application. Time moves only through the values passed in, so nothing is answered
 * until settle is called. The lookup functions translate conditions and radio states to and from
 * API modes and words.
 */
#include "telephony/CellularNetwork.h"

#include <algorithm>

#include "kernel/Trace.h"
#include "ppc/tapi.h"

namespace ppc::telephony {

namespace {

struct ConditionInfo {
  ForwardCondition condition;
  DWORD mode;
  const char* word;
};
// The rows must stay in the order of the enum's values, since forward_mode_of and condition_word
// index this table by condition. The row order is also the order in which conditions are reported.
constexpr ConditionInfo kConditions[] = {
    {ForwardCondition::Unconditional, LINEFORWARDMODE_UNCOND, "all"},
    {ForwardCondition::Busy, LINEFORWARDMODE_BUSY, "busy"},
    {ForwardCondition::NoAnswer, LINEFORWARDMODE_NOANSW, "noanswer"},
    {ForwardCondition::Unreachable, LINEFORWARDMODE_BUSYNA, "unreachable"},
};

struct RadioInfo {
  RadioState state;
  const char* word;
};
constexpr RadioInfo kRadioStates[] = {
    {RadioState::On, "on"},
    {RadioState::Off, "off"},
    {RadioState::Unavailable, "unavailable"},
    {RadioState::Searching, "searching"},
    {RadioState::NoService, "noservice"},
};

}  // namespace

DWORD forward_mode_of(ForwardCondition condition) {
  return kConditions[static_cast<int>(condition)].mode;
}

// The mode must equal one row exactly, so a combination of several mode bits that has no row of
// its own gives null.
std::optional<ForwardCondition> condition_of_mode(DWORD mode) {
  for (const auto& info : kConditions)
    if (info.mode == mode) return info.condition;
  return std::nullopt;
}

const char* condition_word(ForwardCondition condition) {
  return kConditions[static_cast<int>(condition)].word;
}

std::optional<ForwardCondition> condition_from_word(std::string_view word) {
  for (const auto& info : kConditions)
    if (word == info.word) return info.condition;
  return std::nullopt;
}

const char* radio_word(RadioState state) {
  for (const auto& info : kRadioStates)
    if (info.state == state) return info.word;
  return "on";
}

std::optional<RadioState> radio_from_word(std::string_view word) {
  for (const auto& info : kRadioStates)
    if (word == info.word) return info.state;
  return std::nullopt;
}

std::vector<ForwardEntry> CellularNetwork::reported_forwarding() const {
  const auto& table = config_.forwarding;
  const auto& unconditional = table[static_cast<int>(ForwardCondition::Unconditional)];
  // The conditional numbers are left out of the report but stay in the table, so they show up
  // again once the unconditional number is cleared.
  if (!unconditional.empty()) return {{ForwardCondition::Unconditional, unconditional}};
  std::vector<ForwardEntry> entries;
  for (const auto& info : kConditions) {
    const auto& number = table[static_cast<int>(info.condition)];
    if (!number.empty()) entries.push_back({info.condition, number});
  }
  return entries;
}

void CellularNetwork::set_forwarding(ForwardCondition condition, std::u16string number) {
  config_.forwarding[static_cast<int>(condition)] = std::move(number);
}

LONG CellularNetwork::send(DWORD app, DWORD line, DWORD_PTR instance,
                           std::vector<ForwardEntry> entries, std::uint64_t now_ms) {
  // Counted and remembered before the checks, so a request that is turned down at once still shows
  // in request_count and last_request.
  ++requests_sent_;
  last_request_ = entries;
  if (config_.radio != RadioState::On) return LINEERR_OPERATIONUNAVAIL;
  if (config_.fault == RequestFault::Reject) return LINEERR_OPERATIONFAILED;
  ForwardRequest request;
  request.id = next_request_id_++;
  // Request ids are positive LONGs; after two thousand million requests they start again.
  if (next_request_id_ > 0x7FFFFFFFu) next_request_id_ = 1;
  request.app = app;
  request.line = line;
  request.callback_instance = instance;
  request.entries = std::move(entries);
  // With the clock at 5000 and a delay of 1000 the request is due at 6000: settle(5999) leaves it
  // waiting and settle(6000) answers it. The due time and the failure flag are fixed here, so
  // later changes to the configuration do not affect requests already sent.
  request.due_ms = now_ms + config_.reply_delay_ms;
  request.fails = config_.fault == RequestFault::RejectLater;
  pending_.push_back(std::move(request));
  return static_cast<LONG>(pending_.back().id);
}

// Requests due in the same call are applied in queue order, so the last successful one determines
// the table. If busy=111 and then a cancel are both due, the table ends up empty. A failing
// request counts as answered but changes nothing.
std::vector<ForwardRequest> CellularNetwork::settle(std::uint64_t now_ms) {
  std::vector<ForwardRequest> answered;
  for (auto& request : pending_) {
    if (request.settled || request.due_ms > now_ms) continue;
    request.settled = true;
    if (!request.fails) {
      // Clearing the whole table first is what makes a request with no entries a cancel.
      for (auto& number : config_.forwarding) number.clear();
      for (const auto& entry : request.entries) set_forwarding(entry.condition, entry.number);
    }
    // Copied before the erase below, so the caller also gets requests that are then forgotten.
    answered.push_back(request);
  }
  // A request whose answer nobody waits for any more is forgotten once answered.
  std::erase_if(pending_,
                [](const ForwardRequest& r) { return r.settled && (r.delivered || !r.app); });
  return answered;
}

std::vector<ForwardRequest> CellularNetwork::take_replies(DWORD app) {
  std::vector<ForwardRequest> replies;
  for (auto& request : pending_) {
    if (request.app != app || !request.settled || request.delivered) continue;
    // Marked before the copy, so the returned requests carry the flag too, and a second call does
    // not return them again.
    request.delivered = true;
    replies.push_back(request);
  }
  std::erase_if(pending_, [](const ForwardRequest& r) { return r.settled && r.delivered; });
  return replies;
}

// Application 0 stands for no receiver. Requests still waiting keep their place and can change the
// table later; settle then removes them, while those already settled are removed here.
void CellularNetwork::drop_replies(DWORD app) {
  // The network still answers the requests; only their replies have nowhere to go.
  for (auto& request : pending_)
    if (request.app == app) request.app = 0;
  std::erase_if(pending_, [](const ForwardRequest& r) { return r.settled && !r.app; });
}

// Settled requests are skipped even if their reply has not been collected, so the result covers
// only answers still to come.
std::optional<std::uint64_t> CellularNetwork::next_due(DWORD app) const {
  std::optional<std::uint64_t> due;
  for (const auto& request : pending_)
    if (request.app == app && !request.settled && (!due || request.due_ms < *due))
      due = request.due_ms;
  return due;
}

std::string describe_entries(const std::vector<ForwardEntry>& entries) {
  if (entries.empty()) return "cancel";
  std::string text;
  for (const auto& entry : entries) {
    // The space goes in front of each entry but the first, so the text has none at its end.
    if (!text.empty()) text += ' ';
    text += condition_word(entry.condition);
    text += '=';
    text += kernel::to_utf8(entry.number);
  }
  return text;
}

}  // namespace ppc::telephony
