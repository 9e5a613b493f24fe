// Calls on the cellular network: the state machine's steps and refusals, and the levers that
// drive it on a device (the trace of each step, refusals that change nothing, the radio losing
// its registration dropping the call).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kernel/Device.h"
#include "kernel/Text.h"
#include "support/TestDevice.h"
#include "telephony/NetworkCalls.h"
#include "telephony/TelephonyLevers.h"

using namespace ppc::telephony;

namespace {

enum class Step { Incoming, Dial, Answer, Reject, End };

// For Incoming and Dial, apply does not pass the side on, but the test still compares it with the
// side reported in the change, so it must name who really starts the call.
struct Move {
  Step step;
  CallSide by;
};

// One row of the table: the steps in before run on a new NetworkCalls, then move is tried. The
// kind is compared only when refusal is None, so refused rows can leave it at its default.
struct Case {
  const char* name;
  std::vector<Move> before;  // steps that must succeed to reach the starting state
  Move move;
  bool registered;
  CallRefusal refusal;  // None: the move goes through
  CallState after;      // the state after the move (unchanged when refused)
  CallChange::Kind kind = CallChange::Kind::Incoming;  // the change a move that went through made
};

// Turns a table move into the matching call. Only Incoming and Dial use registered, and only
// Reject and End ignore the time; the phone numbers are fixed because the table is about states
// and sides.
CallOutcome apply(NetworkCalls& calls, Move move, bool registered, std::uint64_t now) {
  switch (move.step) {
    case Step::Incoming: return calls.incoming(u"5551234", registered, now);
    case Step::Dial: return calls.dial(u"+44800", registered, now);
    case Step::Answer: return calls.answer(move.by, now);
    case Step::Reject: return calls.reject(move.by);
    case Step::End: return calls.end(move.by);
  }
  return {};
}

constexpr CallSide H = CallSide::Handset;
constexpr CallSide F = CallSide::FarEnd;
constexpr CallSide N = CallSide::Network;
const Move kIn{Step::Incoming, F};
const Move kDial{Step::Dial, H};

// The rows pin down who may do what. Only the called side can answer or reject: the handset for an
// incoming call, the far end for a dialled one; the other side gets WrongSide. Either party can
// end a call, but an End by the network is refused. A new call while one exists is Busy, and
// answering or rejecting an already active call gives NoCall. For example, "far end rejects" dials
// first, then rejects as F, and ends in Idle with the kind Rejected.
const Case kCases[] = {
    // From idle.
    {"incoming rings",
     {},
     kIn,
     true,
     CallRefusal::None,
     CallState::Ringing,
     CallChange::Kind::Incoming},
    {"dial", {}, kDial, true, CallRefusal::None, CallState::Dialing, CallChange::Kind::Dialing},
    {"incoming without network", {}, kIn, false, CallRefusal::NoNetwork, CallState::Idle},
    {"dial without network", {}, kDial, false, CallRefusal::NoNetwork, CallState::Idle},
    {"answer nothing", {}, {Step::Answer, H}, true, CallRefusal::NoCall, CallState::Idle},
    {"reject nothing", {}, {Step::Reject, H}, true, CallRefusal::NoCall, CallState::Idle},
    {"end nothing", {}, {Step::End, F}, true, CallRefusal::NoCall, CallState::Idle},
    // Ringing.
    {"handset answers",
     {kIn},
     {Step::Answer, H},
     true,
     CallRefusal::None,
     CallState::Active,
     CallChange::Kind::Answered},
    {"caller cannot answer",
     {kIn},
     {Step::Answer, F},
     true,
     CallRefusal::WrongSide,
     CallState::Ringing},
    {"handset rejects",
     {kIn},
     {Step::Reject, H},
     true,
     CallRefusal::None,
     CallState::Idle,
     CallChange::Kind::Rejected},
    {"caller cannot reject",
     {kIn},
     {Step::Reject, F},
     true,
     CallRefusal::WrongSide,
     CallState::Ringing},
    {"caller gives up",
     {kIn},
     {Step::End, F},
     true,
     CallRefusal::None,
     CallState::Idle,
     CallChange::Kind::Ended},
    {"second incoming is busy", {kIn}, kIn, true, CallRefusal::Busy, CallState::Ringing},
    {"dial while ringing is busy", {kIn}, kDial, true, CallRefusal::Busy, CallState::Ringing},
    // Dialing.
    {"far end answers",
     {kDial},
     {Step::Answer, F},
     true,
     CallRefusal::None,
     CallState::Active,
     CallChange::Kind::Answered},
    {"handset cannot answer its own call",
     {kDial},
     {Step::Answer, H},
     true,
     CallRefusal::WrongSide,
     CallState::Dialing},
    {"far end rejects",
     {kDial},
     {Step::Reject, F},
     true,
     CallRefusal::None,
     CallState::Idle,
     CallChange::Kind::Rejected},
    {"handset hangs up before an answer",
     {kDial},
     {Step::End, H},
     true,
     CallRefusal::None,
     CallState::Idle,
     CallChange::Kind::Ended},
    {"incoming while dialling is busy", {kDial}, kIn, true, CallRefusal::Busy, CallState::Dialing},
    // Active.
    {"far end ends",
     {kIn, {Step::Answer, H}},
     {Step::End, F},
     true,
     CallRefusal::None,
     CallState::Idle,
     CallChange::Kind::Ended},
    {"handset ends",
     {kDial, {Step::Answer, F}},
     {Step::End, H},
     true,
     CallRefusal::None,
     CallState::Idle,
     CallChange::Kind::Ended},
    {"answered twice",
     {kIn, {Step::Answer, H}},
     {Step::Answer, H},
     true,
     CallRefusal::NoCall,
     CallState::Active},
    {"no reject once answered",
     {kIn, {Step::Answer, H}},
     {Step::Reject, H},
     true,
     CallRefusal::NoCall,
     CallState::Active},
    {"the network does not end a call by a step",
     {kIn},
     {Step::End, N},
     true,
     CallRefusal::WrongSide,
     CallState::Ringing},
    {"busy while active",
     {kIn, {Step::Answer, H}},
     kDial,
     true,
     CallRefusal::Busy,
     CallState::Active},
};

TEST(NetworkCallsTest, EachStepGoesThroughOrIsRefusedWithoutAChange) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    NetworkCalls calls;
    // The earlier steps get 1000, 1001 and so on, so the move under test at 5000 comes later than
    // all of them. They run with the network registered; the row's own flag applies to the tested
    // move alone.
    std::uint64_t now = 1000;
    for (const Move& m : c.before) ASSERT_TRUE(apply(calls, m, true, now++).ok());
    // Kept from before the move, so a refused one can be shown to have left the same call in
    // place.
    const auto before = calls.current();
    const CallOutcome outcome = apply(calls, c.move, c.registered, 5000);
    EXPECT_EQ(outcome.refusal, c.refusal);
    EXPECT_EQ(calls.state(), c.after);
    if (c.refusal != CallRefusal::None) {
      // Nothing changed: the same call (or none), in the same state.
      ASSERT_EQ(calls.current().has_value(), before.has_value());
      // The id tells whether it is still the same call, since a replaced one could be in the same
      // state.
      if (before) {
        EXPECT_EQ(calls.current()->id, before->id);
      }
      continue;
    }
    EXPECT_EQ(outcome.change.kind, c.kind);
    EXPECT_EQ(outcome.change.by, c.move.by);
    // The call inside the change carries its new state: a call that has just ended is reported as
    // Idle, although current() no longer returns it.
    EXPECT_EQ(outcome.change.call.state, c.after);
  }
}

TEST(NetworkCallsTest, ACallKeepsItsNumberDirectionAndTimesAndTheNextGetsANewId) {
  NetworkCalls calls;
  ASSERT_TRUE(calls.incoming(u"+447700900123", true, 100).ok());
  ASSERT_TRUE(calls.answer(CallSide::Handset, 2500).ok());
  // A copy, because current() is empty once the call has ended and the checks below still need its
  // id and number.
  const Call call = *calls.current();
  EXPECT_EQ(call.number, u"+447700900123");
  EXPECT_EQ(call.direction, CallDirection::Incoming);
  // The start is the time the call came in, not the time it was answered; the two times differ so
  // that a mix-up would show.
  EXPECT_EQ(call.started_ms, 100u);
  EXPECT_EQ(call.answered_ms, 2500u);
  const CallOutcome ended = calls.end(CallSide::FarEnd);
  ASSERT_TRUE(ended.ok());
  // The change still describes the finished call in full, so whoever receives it can tell which
  // call ended.
  EXPECT_EQ(ended.change.call.id, call.id);
  EXPECT_EQ(ended.change.call.number, call.number);
  EXPECT_EQ(calls.current(), std::nullopt);
  ASSERT_TRUE(calls.dial(u"112", true, 3000).ok());
  EXPECT_NE(calls.current()->id, call.id);
  EXPECT_EQ(calls.current()->direction, CallDirection::Outgoing);
}

TEST(NetworkCallsTest, DroppingEndsAnyCallAndNeedsOne) {
  for (CallState state : {CallState::Ringing, CallState::Dialing, CallState::Active}) {
    NetworkCalls calls;
    // Ringing and Active both begin with an incoming call; Active also needs the answer further
    // down.
    if (state == CallState::Dialing)
      ASSERT_TRUE(calls.dial(u"1", true, 0).ok());
    else
      ASSERT_TRUE(calls.incoming(u"1", true, 0).ok());
    if (state == CallState::Active) {
      ASSERT_TRUE(calls.answer(CallSide::Handset, 1).ok());
    }
    // drop takes no side and works in each of the three states, unlike end, which refuses the
    // network as a side. The change names the network as the one who did it.
    const CallOutcome dropped = calls.drop();
    ASSERT_TRUE(dropped.ok());
    EXPECT_EQ(dropped.change.kind, CallChange::Kind::Dropped);
    EXPECT_EQ(dropped.change.by, CallSide::Network);
    EXPECT_EQ(calls.state(), CallState::Idle);
  }
  NetworkCalls idle;
  EXPECT_EQ(idle.drop().refusal, CallRefusal::NoCall);
}

TEST(NetworkCallsTest, OnlyDialStringsArePhoneNumbers) {
  // A plus sign counts only in front and needs something after it; star and hash are allowed,
  // spaces, dashes and letters are not. The longest number has 40 characters.
  struct {
    std::u16string number;
    bool valid;
  } const numbers[] = {
      {u"5551234", true},
      {u"+447700900123", true},
      {u"*21#", true},
      {u"#31#0800", true},
      {u"", false},
      {u"+", false},
      {u"44+1", false},
      {u"555 1234", false},
      {u"555-1234", false},
      {u"abc", false},
      {std::u16string(40, u'9'), true},
      {std::u16string(41, u'9'), false},
  };
  for (const auto& n : numbers) {
    EXPECT_EQ(is_phone_number(n.number), n.valid) << ppc::kernel::to_utf8(n.number);
    // A new object for each number, with the network registered, so a refusal comes from the
    // number and not from a call left over from the previous one.
    NetworkCalls calls;
    EXPECT_EQ(calls.incoming(n.number, true, 0).ok(), n.valid);
  }
}

// --- The levers on a device ---------------------------------------------------------------------

TEST(CallLeversTest, StepsAreTracedAndRefusalsSayWhyAndChangeNothing) {
  auto device = ppc::test::make_device();
  EXPECT_EQ(call_answer(*device), "call answer: there is no call (call incoming NUMBER)");
  EXPECT_EQ(call_incoming(*device, u"5551234"), "");
  // Refused because the first call is still ringing; it must stay untouched, as the answer on the
  // next line shows.
  EXPECT_EQ(call_outgoing(*device, u"777"), "call outgoing: " + refusal_message(CallRefusal::Busy));
  EXPECT_EQ(call_answer(*device), "");
  // The state machine refuses this with the same NoCall as an answer without a call, but the
  // lever's message tells the two apart.
  EXPECT_EQ(call_answer(*device), "call answer: the call is already answered (call end)");
  EXPECT_EQ(call_end(*device, CallSide::FarEnd), "");
  EXPECT_EQ(call_end(*device, CallSide::FarEnd),
            "call end: there is no call (call incoming NUMBER)");
  EXPECT_EQ(call_outgoing(*device, u"777"), "");
  // The lever takes no side: it acts for the called party, which for an outgoing call is the far
  // end.
  EXPECT_EQ(call_reject(*device), "");  // the far end turns it down
  std::vector<std::string> steps;
  for (const auto& e : device->trace().events_of("network.call"))
    steps.push_back(e.field("call") + " " + e.field("event") + " " + e.field("by") + " " +
                    e.field("number") + " " + e.field("state"));
  // The refused steps are missing here and use up no id: the 777 call refused as busy leaves the
  // later, accepted one with id 2.
  EXPECT_EQ(steps, (std::vector<std::string>{
                       "1 incoming far-end 5551234 ringing", "1 answered handset 5551234 active",
                       "1 ended far-end 5551234 idle", "2 dialing handset 777 dialing",
                       "2 rejected far-end 777 idle"}));
  // The four are the answer without a call, the outgoing call while ringing, the second answer and
  // the second end.
  EXPECT_EQ(device->trace().events_of("network.call-refused").size(), 4u);
}

TEST(CallLeversTest, ACallNeedsTheRadioRegisteredAndLosingItDropsTheCall) {
  auto device = ppc::test::make_device();
  for (RadioState state :
       {RadioState::Off, RadioState::Unavailable, RadioState::Searching, RadioState::NoService}) {
    set_radio(*device, state);
    EXPECT_EQ(call_outgoing(*device, u"112"),
              "call outgoing: " + refusal_message(CallRefusal::NoNetwork))
        << radio_word(state);
    EXPECT_EQ(current_call(*device), std::nullopt);
  }
  // The loop leaves the radio without service, so it has to be registered again before a call can
  // come in.
  set_radio(*device, RadioState::On);
  ASSERT_EQ(call_incoming(*device, u"5551234"), "");
  ASSERT_EQ(call_answer(*device), "");
  // No call step follows, so the drop must come from the radio change itself, and it must be the
  // last step in the trace.
  set_radio(*device, RadioState::Off);
  EXPECT_EQ(current_call(*device), std::nullopt);
  const auto steps = device->trace().events_of("network.call");
  ASSERT_FALSE(steps.empty());
  EXPECT_EQ(steps.back().field("event"), "dropped");
  EXPECT_EQ(steps.back().field("by"), "network");
}

}  // namespace
