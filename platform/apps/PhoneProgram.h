// The phone program ("\Windows\cprog.exe"), resident from boot. Its windows:
//   - the phone window, the top-level window of class "MSCprog" titled "Phone", hidden; it lives
//     as long as the program and keeps its handle (other programs subclass it);
//   - its first child window, of class "MSCprog_Child";
//   - the phone's dialog: a top-level "Dialog" with the same title, the dialer (a number display
//     and a keypad), hidden until the user brings it up: WM_COMMAND kPhoneShowCommand to the
//     dialog, or starting the program again. Closing the dialog hides it; the program stays.
// Every message reaches the phone window's and the child's window procedures, so replacement
// procedures see them all. Unconditional call forwarding changes arrive as message
// kPhoneForwardingChanged and are recorded in the trace ("app.cprog.forwarding").
//
// Not yet: call events. Calls, and the line-status messages and timers the phone program
// gives itself while a call is under way, come with the telephony layer; see "Call events" in
// PhoneProgram.cpp for where they enter.
#pragma once

#include "ppc/types.h"

namespace ppc::apps {

inline constexpr char16_t kPhoneWindowClass[] = u"MSCprog";
inline constexpr char16_t kPhoneChildClass[] = u"MSCprog_Child";
inline constexpr char16_t kPhoneTitle[] = u"Phone";

// WM_COMMAND id to the phone's dialog: bring the dialer up in front.
inline constexpr WORD kPhoneShowCommand = 22303;
// To the phone window: unconditional call forwarding is now on (wParam 1) or off (wParam 2);
// lParam 1 when the resident program sent it about its own request, else 0.
inline constexpr UINT kPhoneForwardingChanged = 32774;

}  // namespace ppc::apps
