// The cellular network as the handset's radio sees it: whether the radio is on and registered
// (and with which operator), the network's call-forwarding table, and the requests the handset
// sends it. The network answers a request after its reply delay, as an operator does; until the
// answer the table is unchanged.
//
// Forwarding: one number per condition (unconditional, busy, no answer, unreachable). A request
// from the handset replaces the whole table with its entries; a cancel (no entries) clears it.
// Changes from outside (the operator, another handset) set or clear one condition. While
// unconditional forwarding is set the network reports it alone: it masks the conditional ones,
// which come back when it is cleared.
//
// Faults a tester injects: requests rejected at once, rejected later (the reply is a failure),
// a reply delay, the address-status query failing on its first or second call on a line, a
// number of line opens failing, line devices whose version negotiation fails.
//
// The class is plain data guarded by its owner's lock (see Telephony.h); time is passed in, in
// virtual milliseconds, and requests due by then are settled by `settle`. Calls on the network
// (incoming and outgoing, answered, ended) sit beside forwarding, in `calls()` (NetworkCalls.h).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "ppc/types.h"
#include "telephony/NetworkCalls.h"

namespace ppc::telephony {

enum class ForwardCondition { Unconditional = 0, Busy = 1, NoAnswer = 2, Unreachable = 3 };
inline constexpr int kForwardConditionCount = 4;

// The forward mode bit the telephony API uses for each condition, and back (null: a mode the
// network does not keep).
DWORD forward_mode_of(ForwardCondition condition);
std::optional<ForwardCondition> condition_of_mode(DWORD mode);
// The lever's word for a condition: all, busy, noanswer, unreachable.
const char* condition_word(ForwardCondition condition);
std::optional<ForwardCondition> condition_from_word(std::string_view word);

enum class RadioState {
  On,           // registered with the operator
  Off,          // flight mode
  Unavailable,  // the radio cannot answer (operator query: LINEERR_OPERATIONUNAVAIL)
  Searching,    // still looking for a network (operator query: LINEERR_RESOURCEUNAVAIL)
  NoService,    // on, but registered nowhere (operator query: an empty name)
};
const char* radio_word(RadioState state);
std::optional<RadioState> radio_from_word(std::string_view word);

enum class RequestFault { None, Reject, RejectLater };
enum class StatusFault { None = 0, First = 1, Second = 2 };

struct ForwardEntry {
  ForwardCondition condition = ForwardCondition::Unconditional;
  std::u16string number;
  bool operator==(const ForwardEntry&) const = default;
};

// What the network keeps across restarts: it belongs to the device image.
struct NetworkConfig {
  std::u16string operator_name = u"Mobra";
  RadioState radio = RadioState::On;
  std::vector<std::u16string> lines = {u"Cellular Line"};  // line device names in id order
  std::set<DWORD> fail_negotiate;                          // line device ids
  DWORD fail_open = 0;                                     // line opens still to fail
  std::array<std::u16string, kForwardConditionCount> forwarding;
  RequestFault fault = RequestFault::None;
  std::uint64_t reply_delay_ms = 1000;
  StatusFault status_fault = StatusFault::None;
};

// One forwarding request from the handset.
struct ForwardRequest {
  DWORD id = 0;
  DWORD app = 0;   // the HLINEAPP that sent it
  DWORD line = 0;  // the HLINE it was sent on
  DWORD_PTR callback_instance = 0;
  std::vector<ForwardEntry> entries;  // empty: cancel all forwarding
  std::uint64_t due_ms = 0;
  bool fails = false;      // decided when sent: the reply will be a failure
  bool settled = false;    // the network has answered
  bool delivered = false;  // the answer reached the application's callback
};

class CellularNetwork {
 public:
  NetworkConfig& config() { return config_; }
  const NetworkConfig& config() const { return config_; }
  // The radio is on and registered with an operator: calls and requests can go through.
  bool registered() const { return config_.radio == RadioState::On; }
  NetworkCalls& calls() { return calls_; }
  const NetworkCalls& calls() const { return calls_; }

  // The conditions the network reports now, in the order unconditional, busy, no answer,
  // unreachable (unconditional alone while it is set).
  std::vector<ForwardEntry> reported_forwarding() const;
  // Sets or clears one condition from outside.
  void set_forwarding(ForwardCondition condition, std::u16string number);

  // A request from the handset. Returns its id, or a negative LINEERR_ code when the network
  // turns it down at once (radio not registered, a reject fault).
  LONG send(DWORD app, DWORD line, DWORD_PTR instance, std::vector<ForwardEntry> entries,
            std::uint64_t now_ms);
  // Answers every request due by `now_ms`, in the order sent. Returns the ones answered now.
  std::vector<ForwardRequest> settle(std::uint64_t now_ms);
  // Settled requests of `app` whose reply has not been delivered yet, marked delivered.
  std::vector<ForwardRequest> take_replies(DWORD app);
  // Forgets the replies still owed to an application that has shut down.
  void drop_replies(DWORD app);
  // When the earliest unsettled request of `app` is due (null: none).
  std::optional<std::uint64_t> next_due(DWORD app) const;

  std::size_t request_count() const { return requests_sent_; }
  const std::optional<std::vector<ForwardEntry>>& last_request() const { return last_request_; }

 private:
  NetworkConfig config_;
  NetworkCalls calls_;  // not part of the image: a call does not outlive the device
  std::vector<ForwardRequest> pending_;
  DWORD next_request_id_ = 1;
  std::size_t requests_sent_ = 0;
  std::optional<std::vector<ForwardEntry>> last_request_;
};

// The entries as the levers and the trace write them: "cancel" or "busy=111 noanswer=333".
std::string describe_entries(const std::vector<ForwardEntry>& entries);

}  // namespace ppc::telephony
