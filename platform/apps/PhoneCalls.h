// Inside the phone program: its state, the call cycle it runs on its windows (PhoneCalls.cpp)
// and its dialer (PhoneDialer.cpp). See PhoneProgram.h for the windows, messages and timers.
#pragma once

#include <optional>
#include <string>

#include "ppc/user.h"
#include "telephony/Radio.h"

namespace ppc::apps {

// One run of the phone program, kept on its thread for the life of the program.
struct Phone {
  HWND window = nullptr;  // "MSCprog"
  HWND child = nullptr;   // the call screen
  HWND dialog = nullptr;  // the dialer
  DWORD radio = 0;
  std::optional<telephony::Call> call;  // the call that is up, as the radio last reported it
  DWORD answered_tick = 0;              // GetTickCount when it was answered
  std::u16string typed;                 // the number typed on the keypad
  std::u16string last_event;            // the state line after a call: "Call ended", ...
  UINT_PTR after_call_timer = 0;        // timer 10 or 4 of the last call while it is still due
};

// --- The call cycle --------------------------------------------------------------------------
// A step of the call reported by the radio.
void call_step(Phone& phone, const telephony::CallChange& change);
// The program started while a call was up (it was restarted): the call screen picks it up.
void adopt_call(Phone& phone, const telephony::Call& call);
// Timer 1: a second of the call has passed.
void call_clock_tick(Phone& phone);
// Timers 10 and 4 of the last call, at once when a new call starts before they are due, so that
// each call's cycle ends before the next begins.
void finish_last_call(Phone& phone);
// Timer 10: the call is over; its summary is kept.
void after_call(Phone& phone);
// Timer 4: the call screen closes.
void call_screen_closed(Phone& phone);
// Message 1026 to the child with the call's state and duration.
void post_screen_update(Phone& phone);

// --- The dialer ------------------------------------------------------------------------------
HWND create_phone_dialog(Phone& phone);
// Shows the call (or the typed number and `phone.last_event` when none is up) on the dialer.
void show_call(Phone& phone);

}  // namespace ppc::apps
