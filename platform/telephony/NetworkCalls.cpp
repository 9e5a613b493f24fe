/*
 * Holds at most one call and moves it through its states. Both kinds of new call go through start,
 * answer changes the stored call in place, and reject, end and drop clear it through finish. A
 * step that succeeds returns a copy of the call together with what happened and who did it; a
 * refused step returns before it changes the state. Nothing here takes a lock or reads a clock.
 * The functions at the end turn the enums into words and messages, and call states back from
 * words.
 */
#include "telephony/NetworkCalls.h"

namespace ppc::telephony {

namespace {

constexpr std::size_t kMaxNumberLength = 40;

}  // namespace

bool is_phone_number(std::u16string_view number) {
  if (number.empty() || number.size() > kMaxNumberLength) return false;
  for (std::size_t i = 0; i < number.size(); ++i) {
    const char16_t c = number[i];
    // A plus sign counts only at index 0: "+49*1#" passes, "1+2" fails at i = 1.
    const bool dial = (c >= u'0' && c <= u'9') || c == u'*' || c == u'#' || (c == u'+' && i == 0);
    if (!dial) return false;
  }
  // A lone "+" gets through the loop because it stands at index 0, so it is refused here.
  return number != u"+";
}

CallOutcome NetworkCalls::start(CallDirection direction, std::u16string number, bool registered,
                                std::uint64_t now_ms) {
  // The order of the checks decides which refusal is given: a bad number with the radio off is
  // BadNumber, not NoNetwork. All three come before next_id_ moves, so a refused call uses up no
  // id.
  if (!is_phone_number(number)) return {CallRefusal::BadNumber, {}};
  if (!registered) return {CallRefusal::NoNetwork, {}};
  if (current_) return {CallRefusal::Busy, {}};
  Call call;
  call.id = next_id_++;
  call.direction = direction;
  call.number = std::move(number);
  call.state = direction == CallDirection::Incoming ? CallState::Ringing : CallState::Dialing;
  call.started_ms = now_ms;
  // The slot and the result get separate copies, so a later answer does not alter the change
  // returned here.
  current_ = call;
  const bool in = direction == CallDirection::Incoming;
  return {CallRefusal::None,
          {in ? CallChange::Kind::Incoming : CallChange::Kind::Dialing,
           in ? CallSide::FarEnd : CallSide::Handset, call}};
}

CallOutcome NetworkCalls::incoming(std::u16string number, bool registered, std::uint64_t now_ms) {
  return start(CallDirection::Incoming, std::move(number), registered, now_ms);
}

CallOutcome NetworkCalls::dial(std::u16string number, bool registered, std::uint64_t now_ms) {
  return start(CallDirection::Outgoing, std::move(number), registered, now_ms);
}

CallOutcome NetworkCalls::answer(CallSide by, std::uint64_t now_ms) {
  // An active call has nothing left to answer and is refused like an empty slot. Idle is never
  // stored in current_, so past this line the state is Ringing or Dialing and the two-way choice
  // below covers both.
  if (!current_ || current_->state == CallState::Active) return {CallRefusal::NoCall, {}};
  // The side that is called answers: the handset a ringing call, the far end a dialled one.
  const CallSide called =
      current_->state == CallState::Ringing ? CallSide::Handset : CallSide::FarEnd;
  if (by != called) return {CallRefusal::WrongSide, {}};
  current_->state = CallState::Active;
  current_->answered_ms = now_ms;
  return {CallRefusal::None, {CallChange::Kind::Answered, by, *current_}};
}

CallOutcome NetworkCalls::reject(CallSide by) {
  if (!current_ || current_->state == CallState::Active) return {CallRefusal::NoCall, {}};
  // A handset that gives up its own dialled call gets WrongSide here, since the far end is the
  // called side; it has to use end instead.
  const CallSide called =
      current_->state == CallState::Ringing ? CallSide::Handset : CallSide::FarEnd;
  if (by != called) return {CallRefusal::WrongSide, {}};
  return finish(CallChange::Kind::Rejected, by);
}

CallOutcome NetworkCalls::end(CallSide by) {
  if (!current_) return {CallRefusal::NoCall, {}};
  // The network cuts a call through drop, which reports Dropped rather than Ended.
  if (by == CallSide::Network) return {CallRefusal::WrongSide, {}};
  return finish(CallChange::Kind::Ended, by);
}

CallOutcome NetworkCalls::drop() {
  if (!current_) return {CallRefusal::NoCall, {}};
  return finish(CallChange::Kind::Dropped, CallSide::Network);
}

CallOutcome NetworkCalls::finish(CallChange::Kind kind, CallSide by) {
  // Needs a call in current_; reject, end and drop check for one first. The copy is taken before
  // the reset so that the change can still carry the number and the times of the call that is
  // gone.
  Call call = *current_;
  call.state = CallState::Idle;
  current_.reset();
  return {CallRefusal::None, {kind, by, call}};
}

const char* call_state_word(CallState state) {
  switch (state) {
    case CallState::Idle: return "idle";
    case CallState::Ringing: return "ringing";
    case CallState::Dialing: return "dialing";
    case CallState::Active: return "active";
  }
  return "idle";
}

std::optional<CallState> call_state_from_word(std::string_view word) {
  // Searching through call_state_word keeps the two directions in step, and the match is exact,
  // including case. A new state must also be added to this list, or its word will not be read
  // back.
  for (CallState state :
       {CallState::Idle, CallState::Ringing, CallState::Dialing, CallState::Active})
    if (word == call_state_word(state)) return state;
  return std::nullopt;
}

const char* call_side_word(CallSide side) {
  switch (side) {
    case CallSide::Handset: return "handset";
    case CallSide::FarEnd: return "far-end";
    case CallSide::Network: return "network";
  }
  return "network";
}

const char* call_change_word(CallChange::Kind kind) {
  switch (kind) {
    case CallChange::Kind::Incoming: return "incoming";
    case CallChange::Kind::Dialing: return "dialing";
    case CallChange::Kind::Answered: return "answered";
    case CallChange::Kind::Rejected: return "rejected";
    case CallChange::Kind::Ended: return "ended";
    case CallChange::Kind::Dropped: return "dropped";
  }
  return "ended";
}

const char* call_direction_word(CallDirection direction) {
  return direction == CallDirection::Incoming ? "incoming" : "outgoing";
}

std::string refusal_message(CallRefusal refusal) {
  switch (refusal) {
    case CallRefusal::None: return {};
    case CallRefusal::NoNetwork: return "the radio is not registered with a network (set radio on)";
    case CallRefusal::Busy: return "a call is already up (call end first)";
    case CallRefusal::NoCall: return "there is no call to do that to";
    case CallRefusal::WrongSide: return "that side cannot do that to this call";
    // The limit in this text is written out by hand and has to follow kMaxNumberLength.
    case CallRefusal::BadNumber: return "not a phone number (1 to 40 of 0-9 * #, + in front)";
  }
  return {};
}

}  // namespace ppc::telephony
