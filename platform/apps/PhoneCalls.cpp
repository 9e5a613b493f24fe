// The phone program's call cycle: what it does on its own windows as a call rings, is answered
// and ends (the order is in PhoneProgram.h).
#include "apps/PhoneCalls.h"

#include "apps/AppSupport.h"
#include "apps/PhoneProgram.h"
#include "kernel/Text.h"

namespace ppc::apps {

namespace {

using telephony::CallChange;

// `was` is the call as the screen showed it before the step.
const char16_t* ended_text(CallChange::Kind kind, const telephony::Call& was) {
  const bool unanswered_incoming = was.direction == telephony::CallDirection::Incoming &&
                                   was.state == telephony::CallState::Ringing;
  switch (kind) {
    case CallChange::Kind::Rejected: return u"Call rejected";
    case CallChange::Kind::Ended: return unanswered_incoming ? u"Missed call" : u"Call ended";
    case CallChange::Kind::Dropped: return u"Call dropped: no network";
    default: return u"Call ended";
  }
}

}  // namespace

void call_step(Phone& phone, const CallChange& change) {
  const auto& call = change.call;
  trace("app.cprog.call", {{"event", telephony::call_change_word(change.kind)},
                           {"by", telephony::call_side_word(change.by)},
                           {"number", kernel::to_utf8(call.number)}});
  switch (change.kind) {
    case CallChange::Kind::Incoming:
    case CallChange::Kind::Dialing:
      finish_last_call(phone);
      phone.call = call;
      phone.last_event.clear();
      SetTimer(phone.window, kPhoneCallTimer, kPhoneCallTickMs, nullptr);
      post_screen_update(phone);
      show_call(phone);
      bring_to_front(phone.dialog);
      break;
    case CallChange::Kind::Answered:
      phone.call = call;
      phone.answered_tick = static_cast<DWORD>(call.answered_ms);
      post_screen_update(phone);
      SetTimer(phone.window, kPhoneConnectedTimer, kPhoneConnectedDelayMs, nullptr);
      show_call(phone);
      break;
    case CallChange::Kind::Rejected:
    case CallChange::Kind::Ended:
    case CallChange::Kind::Dropped:
      if (!phone.call) break;  // not a call this program showed
      phone.last_event = ended_text(change.kind, *phone.call);
      phone.call.reset();
      KillTimer(phone.window, kPhoneCallTimer);
      KillTimer(phone.window, kPhoneConnectedTimer);
      SetTimer(phone.window, kPhoneAfterCallTimer, kPhoneAfterCallDelayMs, nullptr);
      phone.after_call_timer = kPhoneAfterCallTimer;
      show_call(phone);
      break;
  }
}

void finish_last_call(Phone& phone) {
  // Sent, not called: the timers must pass through the window's procedure as when they fire.
  // Each one's handling arms the next (10 arms 4) and clears `after_call_timer` after 4.
  while (phone.after_call_timer) {
    const UINT_PTR due = phone.after_call_timer;
    SendMessageW(phone.window, WM_TIMER, due, 0);
    if (phone.after_call_timer == due) break;  // not handled: never spin
  }
}

void adopt_call(Phone& phone, const telephony::Call& call) {
  trace("app.cprog.call", {{"event", "picked-up"},
                           {"state", telephony::call_state_word(call.state)},
                           {"number", kernel::to_utf8(call.number)}});
  phone.call = call;
  phone.answered_tick = static_cast<DWORD>(call.answered_ms);
  SetTimer(phone.window, kPhoneCallTimer, kPhoneCallTickMs, nullptr);
  post_screen_update(phone);
  show_call(phone);
  if (call.state == telephony::CallState::Ringing) bring_to_front(phone.dialog);
}

void call_clock_tick(Phone& phone) {
  if (!phone.call) {
    // The call ended between the tick's arming and its firing.
    KillTimer(phone.window, kPhoneCallTimer);
    return;
  }
  if (phone.call->state != telephony::CallState::Active) return;
  post_screen_update(phone);
  show_call(phone);
}

void after_call(Phone& phone) {
  trace("app.cprog.call-log", {{"last", kernel::to_utf8(phone.last_event)}});
}

void call_screen_closed(Phone& phone) {
  post_screen_update(phone);
  if (!phone.call) {
    phone.last_event.clear();
    show_call(phone);
  }
}

}  // namespace ppc::apps
