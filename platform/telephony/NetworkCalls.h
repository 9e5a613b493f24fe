// Voice calls on the cellular network, as the handset's radio sees them: at most one call at a
// time, incoming (a caller rings the handset) or outgoing (the handset dials a number). The
// handset answers or rejects an incoming call; the far end answers or rejects an outgoing one;
// either side may end a call at any point, and the network drops it when the radio loses its
// registration.
//
//   Idle --incoming--> Ringing --answer (handset)--> Active
//   Idle --dial------> Dialing --answer (far end)--> Active
//   Ringing --reject (handset)--> Idle    Dialing --reject (far end)--> Idle
//   Ringing | Dialing | Active --end (either side) or drop (network)--> Idle
//
// Every other step is refused and changes nothing: a new call while one is up (busy), any call
// without a registered radio, an answer or a reject from the wrong side, an answer, reject or
// end without a call, a number that is no phone number.
//
// Plain data like the rest of the network model, guarded by the telephony lock; time is passed
// in, in virtual milliseconds.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "ppc/types.h"

namespace ppc::telephony {

enum class CallState { Idle, Ringing, Dialing, Active };
enum class CallDirection { Incoming, Outgoing };
// Who made a step: the handset (its user or a program on it), the other party, or the network.
enum class CallSide { Handset, FarEnd, Network };

enum class CallRefusal {
  None,
  NoNetwork,  // the radio is not registered with a network
  Busy,       // a call is already up
  NoCall,     // nothing to answer, reject or end
  WrongSide,  // e.g. the far end "answering" a call it is making
  BadNumber,  // empty, too long, or not made of dial characters
};

struct Call {
  DWORD id = 0;
  CallDirection direction = CallDirection::Incoming;
  std::u16string number;  // the caller's number, or the number dialled
  CallState state = CallState::Idle;
  std::uint64_t started_ms = 0;
  std::uint64_t answered_ms = 0;  // 0 until it is answered
};

// One step of a call: the call after it (state Idle once it has ended), what happened and who
// did it.
struct CallChange {
  enum class Kind { Incoming, Dialing, Answered, Rejected, Ended, Dropped };
  Kind kind = Kind::Incoming;
  CallSide by = CallSide::Network;
  Call call;
};

struct CallOutcome {
  CallRefusal refusal = CallRefusal::None;
  CallChange change;  // meaningful only when refusal is None
  bool ok() const { return refusal == CallRefusal::None; }
};

class NetworkCalls {
 public:
  // The call that is up, or null.
  const std::optional<Call>& current() const { return current_; }
  CallState state() const { return current_ ? current_->state : CallState::Idle; }

  CallOutcome incoming(std::u16string number, bool registered, std::uint64_t now_ms);
  CallOutcome dial(std::u16string number, bool registered, std::uint64_t now_ms);
  CallOutcome answer(CallSide by, std::uint64_t now_ms);
  CallOutcome reject(CallSide by);
  CallOutcome end(CallSide by);
  // The radio lost its registration: the call that is up, if any, is gone.
  CallOutcome drop();

 private:
  CallOutcome start(CallDirection direction, std::u16string number, bool registered,
                    std::uint64_t now_ms);
  CallOutcome finish(CallChange::Kind kind, CallSide by);

  std::optional<Call> current_;
  DWORD next_id_ = 1;
};

// Dial characters: digits, '*', '#', and '+' in front; 1 to 40 of them.
bool is_phone_number(std::u16string_view number);

// The words of the levers and the trace.
const char* call_state_word(CallState state);
std::optional<CallState> call_state_from_word(std::string_view word);
const char* call_side_word(CallSide side);
const char* call_change_word(CallChange::Kind kind);
const char* call_direction_word(CallDirection direction);
// A sentence for a refused step (empty for None).
std::string refusal_message(CallRefusal refusal);

}  // namespace ppc::telephony
