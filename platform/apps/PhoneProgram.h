// The phone program ("\Windows\cprog.exe"), resident from boot. Its windows:
//   - the phone window, the top-level window of class "MSCprog" titled "Phone", hidden; it lives
//     as long as the program and keeps its handle (other programs subclass it);
//   - its first child window, of class "MSCprog_Child", the call screen;
//   - the phone's dialog: a top-level "Dialog" with the same title, the dialer (a number display,
//     a keypad, Talk and End, and a line that shows the call's state), hidden until the user
//     brings it up: WM_COMMAND kPhoneShowCommand to the dialog, starting the program again, or a
//     call coming in. Closing the dialog hides it; the program stays.
//
// The program opens the radio (telephony/Radio.h) and learns from it of calls, of the radio's
// registration and of forwarding changed on the network. It tells itself about each through the
// messages and timers below, on its own windows, so that every one of them passes through the
// phone window's and the child's window procedures (posted and dispatched, or WM_TIMER), where
// replacement procedures see them.
//
// A call cycle, as seen on these windows:
//   call rings or is dialled   timer 1 starts (every second while the call is up), 1026 to child
//   call answered              1026 to the child; timer 5 once, a moment later
//   each second answered       1026 to the child (the call's duration)
//   call over                  timer 1 stops; timer 10 once, a second later; then timer 4 once,
//                              a second after that, and 1026 to the child (the idle screen)
//   a new call before that     the last call's timer 10 and 4 at once (sent), then the new call
// Started while a call is up (after a restart), the program picks the call up: the call clock
// and the screen run from there, without timer 5.
#pragma once

#include "ppc/types.h"

namespace ppc::apps {

inline constexpr char16_t kPhoneWindowClass[] = u"MSCprog";
inline constexpr char16_t kPhoneChildClass[] = u"MSCprog_Child";
inline constexpr char16_t kPhoneTitle[] = u"Phone";

// WM_COMMAND id to the phone's dialog: bring the dialer up in front.
inline constexpr WORD kPhoneShowCommand = 22303;

// --- Messages to the phone window --------------------------------------------------------------
// Unconditional call forwarding is now on (wParam 1) or off (wParam 2); lParam 1 when the
// resident program sent it about its own request, 0 when another program (the phone settings)
// did. The phone shows the forwarding indicator from it.
inline constexpr UINT kPhoneForwardingChanged = 32774;
// The radio is ready: wParam 1 when it registered with the network, 2 when the SIM and the
// network's services became ready. Both come at boot, a while after the radio is switched on.
inline constexpr UINT kPhoneRadioReady = 32775;
// The network reported a change of call forwarding: the phone reads its forwarding again.
inline constexpr UINT kPhoneForwardingReport = 32777;
// The network's supplementary services changed (forwarding among them): the phone reads its
// service settings again. Follows 32777 on every such report.
inline constexpr UINT kPhoneServicesReport = 32793;
// Private: the program shuts down (the driver's restart lever). No other program sends it.
inline constexpr UINT kPhoneShutdown = 0x8180;

// --- Message to the first child ----------------------------------------------------------------
// The call screen changes: wParam the call's state (0 idle, 1 ringing, 2 dialling, 3 connected),
// lParam the seconds it has been connected.
inline constexpr UINT kPhoneScreenUpdate = 1026;

// --- Timers on the phone window ----------------------------------------------------------------
// Call clock: every second from the moment a call rings or is dialled until it is over.
inline constexpr UINT_PTR kPhoneCallTimer = 1;
// Once, when the call screen closes after a call: the phone is idle again.
inline constexpr UINT_PTR kPhoneCallClosedTimer = 4;
// Once, shortly after a call is answered: the connection has settled (ringing stopped, the
// audio switched to the call).
inline constexpr UINT_PTR kPhoneConnectedTimer = 5;
// Once, a second after a call is over: the call's summary is kept (the call log).
inline constexpr UINT_PTR kPhoneAfterCallTimer = 10;

inline constexpr UINT kPhoneCallTickMs = 1000;
inline constexpr UINT kPhoneConnectedDelayMs = 300;
inline constexpr UINT kPhoneAfterCallDelayMs = 1000;
inline constexpr UINT kPhoneClosedDelayMs = 1000;

// The dialer's controls.
enum : int {
  kPhoneNumberDisplay = 1000,
  kPhoneFirstKey = 1001,  // the keys in keypad order: 1..9, *, 0, #
  kPhoneTalkButton = 1013,
  kPhoneEndButton = 1014,
  kPhoneStateLine = 1015,
};

}  // namespace ppc::apps
