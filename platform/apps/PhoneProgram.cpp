/*
 * Runs the resident phone program: it makes a hidden top-level window, a call-screen child and the
 * dialer dialog, opens the radio, then dispatches messages until told to quit. One Phone object on
 * run_phone's stack ties these together: the top-level window holds its address at offset 0, and
 * the radio hands it back to on_radio as context. Registration and forwarding notices are posted
 * to the window, while call changes go straight to call_step. kPhoneShutdown tears everything
 * down, and WM_DESTROY then ends the message loop.
 */
#include "apps/PhoneProgram.h"

#include <string>

#include "apps/AppSupport.h"
#include "apps/PhoneCalls.h"
#include "apps/ProgramMains.h"
#include "controls/DialogWindow.h"
#include "kernel/Text.h"
#include "ppc/controls.h"

namespace ppc::apps {

namespace {

using telephony::CallChange;
using telephony::CallState;
using telephony::RadioNotice;

constexpr int kChildId = 1;

// --- The phone window and its child -------------------------------------------------------------

Phone* phone_of(HWND window) { return reinterpret_cast<Phone*>(GetWindowLongW(window, 0)); }

// The phone window keeps its dialog's handle in its user data, for a second start of the program
// to find: another "Dialog" may carry the same title (the control panel's Phone page).
HWND dialog_of(HWND phone) { return reinterpret_cast<HWND>(GetWindowLongW(phone, GWL_USERDATA)); }

void on_forwarding_changed(WPARAM state, LPARAM from_resident) {
  trace("app.cprog.forwarding", {{"state", state == 1   ? "on"
                                           : state == 2 ? "off"
                                                        : "unknown"},
                                 {"wparam", std::to_string(state)},
                                 {"lparam", std::to_string(from_resident)}});
}

void on_radio_ready(WPARAM what) {
  trace("app.cprog.radio", {{"ready", what == 1 ? "registered" : "services"}});
}

void on_line_report(UINT message) {
  trace("app.cprog.line-report",
        {{"message", std::to_string(message)},
         {"about", message == kPhoneForwardingReport ? "forwarding" : "services"}});
}

// SetTimer timers repeat until killed, so each one-shot case kills its own timer, while the call
// clock is left running here. The end of a call is a chain: timer 10 runs after_call and starts
// timer 4, which runs call_screen_closed a second later.
void on_timer(Phone& phone, UINT_PTR id) {
  switch (id) {
    case kPhoneCallTimer: call_clock_tick(phone); break;
    case kPhoneConnectedTimer: KillTimer(phone.window, kPhoneConnectedTimer); break;
    case kPhoneAfterCallTimer:
      KillTimer(phone.window, kPhoneAfterCallTimer);
      after_call(phone);
      SetTimer(phone.window, kPhoneCallClosedTimer, kPhoneClosedDelayMs, nullptr);
      // Records which of the two end-of-call timers is pending; timer 4 resets it to 0 when the
      // chain is finished.
      phone.after_call_timer = kPhoneCallClosedTimer;
      break;
    case kPhoneCallClosedTimer:
      KillTimer(phone.window, kPhoneCallClosedTimer);
      phone.after_call_timer = 0;
      call_screen_closed(phone);
      break;
    default: break;
  }
}

// Ends the program: the radio is closed and the windows go, so that a new start makes new ones.
void shut_down(Phone& phone) {
  trace("app.cprog.shutdown");
  // Close the radio while the windows still exist, because on_radio posts to them. Zeroing the
  // handle keeps run_phone from closing it a second time after its loop.
  if (phone.radio) telephony::radio_close(phone.radio);
  phone.radio = 0;
  if (phone.dialog) controls::destroy_dialog(phone.dialog);
  phone.dialog = nullptr;
  // Destroys the child as well and sends WM_DESTROY, whose PostQuitMessage lets run_phone leave
  // its loop.
  DestroyWindow(phone.window);
}

// The Phone pointer is null for messages that arrive during CreateWindowExW, before run_phone
// stores it, so the cases that use it test it first.
LRESULT phone_window_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  Phone* phone = phone_of(window);
  switch (message) {
    case kPhoneForwardingChanged: on_forwarding_changed(wparam, lparam); return 0;
    case kPhoneRadioReady: on_radio_ready(wparam); return 0;
    case kPhoneForwardingReport:
    case kPhoneServicesReport: on_line_report(message); return 0;
    case WM_TIMER:
      if (phone) on_timer(*phone, wparam);
      return 0;
    case kPhoneShutdown:
      if (phone) shut_down(*phone);
      return 0;
    case WM_CLOSE:
      // The phone program is resident: closing its window only puts the dialer away.
      if (HWND dialog = dialog_of(window)) controls::hide_dialog(dialog);
      return 0;
    case WM_DESTROY: PostQuitMessage(0); return 0;
    default: return DefWindowProcW(window, message, wparam, lparam);
  }
}

LRESULT phone_child_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  // The call screen keeps what it shows in its user data: the call state and the seconds.
  if (message == kPhoneScreenUpdate) {
    // Packs both values into one number, the state above bit 24 and the seconds in the low 24
    // bits: state 3 after 65 seconds is stored as 0x03000041.
    SetWindowLongW(window, GWL_USERDATA, static_cast<LONG_PTR>(wparam << 24 | (lparam & 0xFFFFFF)));
    InvalidateRect(window, nullptr, TRUE);
    return 0;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

// Called by the radio with the Phone given to radio_open. Its posts return at once, and the
// handling happens later in the window procedure.
void on_radio(const RadioNotice& notice, void* context) {
  Phone& phone = *static_cast<Phone*>(context);
  switch (notice.kind) {
    case RadioNotice::Kind::Registered: PostMessageW(phone.window, kPhoneRadioReady, 1, 0); break;
    case RadioNotice::Kind::ServicesReady:
      PostMessageW(phone.window, kPhoneRadioReady, 2, 0);
      break;
    case RadioNotice::Kind::ForwardingChanged:
      // The forwarding report is posted first, so 32777 reaches the window before 32793.
      PostMessageW(phone.window, kPhoneForwardingReport, 0, 0);
      PostMessageW(phone.window, kPhoneServicesReport, 0, 0);
      break;
    case RadioNotice::Kind::Call: call_step(phone, notice.change); break;
  }
}

bool register_classes() {
  WNDCLASSW phone{};
  phone.lpfnWndProc = phone_window_procedure;
  phone.cbWndExtra = sizeof(LONG);  // offset 0: the program's state
  phone.lpszClassName = kPhoneWindowClass;
  WNDCLASSW child{};
  child.lpfnWndProc = phone_child_procedure;
  // Win32 takes a system colour as a class brush only with 1 added, so that colour 0 is not
  // mistaken for no brush.
  child.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<std::intptr_t>(COLOR_WINDOW + 1));
  child.lpszClassName = kPhoneChildClass;
  return RegisterClassW(&phone) && RegisterClassW(&child);
}

}  // namespace

// Without a call this posts state 0 and 0 seconds, the idle screen. Seconds are counted for an
// active call only.
void post_screen_update(Phone& phone) {
  WPARAM state = 0;
  LPARAM seconds = 0;
  if (phone.call) {
    switch (phone.call->state) {
      case CallState::Idle: state = 0; break;
      case CallState::Ringing: state = 1; break;
      case CallState::Dialing: state = 2; break;
      case CallState::Active: state = 3; break;
    }
    if (phone.call->state == CallState::Active)
      seconds = static_cast<LPARAM>((GetTickCount() - phone.answered_tick) / 1000);
  }
  PostMessageW(phone.child, kPhoneScreenUpdate, state, seconds);
}

DWORD run_phone(const std::u16string&) {
  SingleInstance instance(u"PpcProgram:MSCprog");
  if (instance.another_runs()) {
    // Starting the phone again brings up the running one's dialer.
    HWND phone = wait_for_window(kPhoneWindowClass, nullptr);
    // The dialog handle is null until the first instance has stored it; nothing is posted then,
    // and the trace says "no".
    HWND dialog = phone ? dialog_of(phone) : nullptr;
    if (dialog) PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(kPhoneShowCommand, 0), 0);
    trace("app.second-instance", {{"class", "MSCprog"}, {"found", dialog ? "yes" : "no"}});
    return 0;
  }
  if (!register_classes()) return 1;
  // The window and the radio callback keep this object's address, so it has to live until the
  // message loop has ended.
  Phone phone;
  phone.window = CreateWindowExW(0, kPhoneWindowClass, kPhoneTitle, 0, CW_USEDEFAULT, CW_USEDEFAULT,
                                 CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, nullptr, nullptr);
  if (!phone.window) return 1;
  SetWindowLongW(phone.window, 0, reinterpret_cast<LONG_PTR>(&phone));
  RECT client{};
  GetClientRect(phone.window, &client);
  phone.child = CreateWindowExW(0, kPhoneChildClass, u"", WS_CHILD | WS_VISIBLE, 0, 0, client.right,
                                client.bottom, phone.window,
                                reinterpret_cast<HMENU>(static_cast<std::uintptr_t>(kChildId)),
                                nullptr, nullptr);
  if (!phone.child) return 1;
  phone.dialog = create_phone_dialog(phone);
  if (!phone.dialog) return 1;
  SetWindowLongW(phone.window, GWL_USERDATA, reinterpret_cast<LONG_PTR>(phone.dialog));
  // Opened after the windows exist, since notices are posted to them. A failed open does not stop
  // the program: it runs on without a radio, and the trace records it.
  phone.radio = telephony::radio_open(on_radio, &phone);
  if (phone.radio)
    if (auto call = telephony::radio_current_call(phone.radio)) adopt_call(phone, *call);
  trace("app.cprog.start",
        {{"window", std::to_string(reinterpret_cast<std::uintptr_t>(phone.window))},
         {"radio", phone.radio ? "open" : "failed"}});
  const DWORD code = run_message_loop();
  // Does nothing after shut_down, which has already cleared the handle; it covers a loop that
  // ended in another way.
  if (phone.radio) telephony::radio_close(phone.radio);
  return code;
}

}  // namespace ppc::apps
