// The phone's dialog: the dialer. A number display, the 3 x 4 keypad, Talk (dial the typed number,
// or answer a ringing call), End (end or reject the call, or clear the typed number) and a line
// with the call's state.
#include <string>

#include "apps/AppSupport.h"
#include "apps/PhoneCalls.h"
#include "apps/PhoneProgram.h"
#include "controls/DialogWindow.h"
#include "kernel/Text.h"
#include "ppc/controls.h"
#include "ppc/dialogbox.h"

namespace ppc::apps {

namespace {

using telephony::CallRefusal;
using telephony::CallState;

// In reading order of the keypad. A key's index is also its control id less kPhoneFirstKey, and
// its label is the text that press_key adds to the number.
constexpr const char16_t* kKeys[] = {u"1", u"2", u"3", u"4", u"5", u"6",
                                     u"7", u"8", u"9", u"*", u"0", u"#"};
constexpr int kKeyCount = 12;
constexpr std::size_t kMaxTyped = 40;  // a dialled number is never longer

// Null until WM_INITDIALOG has stored the pointer.
Phone* phone_of(HWND dialog) { return reinterpret_cast<Phone*>(GetWindowLongW(dialog, DWL_USER)); }

HWND control(HWND dialog, const char16_t* cls, const char16_t* text, DWORD style, int x, int y,
             int w, int h, int id) {
  return CreateWindowExW(0, cls, text, WS_CHILD | WS_VISIBLE | style, x, y, w, h, dialog,
                         reinterpret_cast<HMENU>(static_cast<std::uintptr_t>(id)), nullptr,
                         nullptr);
}

void create_dialer(HWND dialog) {
  RECT client{};
  GetClientRect(dialog, &client);
  const int width = client.right - client.left;
  control(dialog, u"Static", u"", SS_RIGHT | SS_NOPREFIX, 8, 8, width - 16, 24,
          kPhoneNumberDisplay);
  // Takes off the 8-wide margins and two gaps of 6, then divides by three: a width of 240 gives
  // 212 / 3 = 70, with columns at 8, 84 and 160.
  const int key_width = (width - 16 - 2 * 6) / 3;
  for (int i = 0; i < kKeyCount; ++i) {
    const int x = 8 + (i % 3) * (key_width + 6);
    // The four rows start at 44, 80, 116 and 152; the last ends at 182, just above Talk and End at
    // 190.
    const int y = 44 + (i / 3) * 36;
    control(dialog, u"Button", kKeys[i], 0, x, y, key_width, 30, kPhoneFirstKey + i);
  }
  const int half = (width - 16 - 6) / 2;
  control(dialog, u"Button", u"Talk", 0, 8, 190, half, 30, kPhoneTalkButton);
  control(dialog, u"Button", u"End", 0, 8 + half + 6, 190, half, 30, kPhoneEndButton);
  control(dialog, u"Static", u"", SS_LEFT | SS_NOPREFIX, 8, 226, width - 16, 20, kPhoneStateLine);
}

// Minutes are not carried into hours: 65 seconds give "1:05" and 3600 give "60:00".
std::u16string duration_text(DWORD seconds) {
  const DWORD minutes = seconds / 60, rest = seconds % 60;
  return kernel::to_utf16(std::to_string(minutes) + (rest < 10 ? ":0" : ":") +
                          std::to_string(rest));
}

// Keys do nothing during a call or once 40 characters are typed. An accepted key also clears the
// text left by the last call or refusal.
void press_key(Phone& phone, int index) {
  if (phone.call || phone.typed.size() >= kMaxTyped) return;
  phone.typed += kKeys[index];
  phone.last_event.clear();
  show_call(phone);
}

const char16_t* refusal_text(CallRefusal refusal) {
  switch (refusal) {
    case CallRefusal::NoNetwork: return u"No network";
    case CallRefusal::Busy: return u"Line busy";
    case CallRefusal::BadNumber: return u"Not a phone number";
    default: return u"The call could not be made";
  }
}

// Talk answers a ringing call and does nothing in any other state of a call. With no call up it
// dials the typed number, or asks for one if none is typed.
void on_talk(Phone& phone) {
  if (phone.call) {
    if (phone.call->state == CallState::Ringing) telephony::radio_answer(phone.radio);
    return;
  }
  if (phone.typed.empty()) {
    phone.last_event = u"Enter a number";
    show_call(phone);
    return;
  }
  // A radio handle of zero is reported as no network, without asking the radio.
  const CallRefusal refusal =
      phone.radio ? telephony::radio_dial(phone.radio, phone.typed) : CallRefusal::NoNetwork;
  trace("app.cprog.dial",
        {{"number", kernel::to_utf8(phone.typed)},
         {"result",
          refusal == CallRefusal::None ? "dialling" : telephony::refusal_message(refusal)}});
  // Only a refusal is shown here. An accepted call appears through call_step, which sets
  // phone.call and redraws the dialer.
  if (refusal != CallRefusal::None) {
    phone.last_event = refusal_text(refusal);
    show_call(phone);
  }
}

void on_end(Phone& phone) {
  if (phone.call) {
    // This only asks the radio: phone.call stays set until call_step handles the end of the call.
    telephony::radio_hang_up(phone.radio);
    return;
  }
  phone.typed.clear();
  phone.last_event.clear();
  show_call(phone);
}

INT_PTR phone_dialog_procedure(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_INITDIALOG:
      // The Phone given as init_param in create_phone_dialog, stored before the buttons exist so
      // that their commands can find it.
      SetWindowLongW(dialog, DWL_USER, lparam);
      create_dialer(dialog);
      return TRUE;
    case WM_COMMAND: {
      Phone* phone = phone_of(dialog);
      const int id = LOWORD(wparam);
      // Tested before the null check, because showing the dialog needs no Phone.
      if (id == kPhoneShowCommand) {
        bring_to_front(dialog);
      } else if (!phone) {
        return TRUE;
      } else if (id >= kPhoneFirstKey && id < kPhoneFirstKey + kKeyCount) {
        press_key(*phone, id - kPhoneFirstKey);
      } else if (id == kPhoneTalkButton) {
        on_talk(*phone);
      } else if (id == kPhoneEndButton) {
        on_end(*phone);
      } else if (id == IDOK || id == IDCANCEL) {
        // Closing the dialer hides it; the phone stays ready for calls.
        controls::hide_dialog(dialog);
      }
      return TRUE;
    }
    default: return FALSE;
  }
}

}  // namespace

// Starts from the typed number and the last event and lets a call that is up replace them, so the
// typed number comes back when the call is over. Does nothing while there is no dialog.
void show_call(Phone& phone) {
  if (!phone.dialog) return;
  std::u16string number = phone.typed;
  std::u16string state = phone.last_event;
  if (phone.call) {
    number = phone.call->number;
    switch (phone.call->state) {
      case CallState::Ringing: state = u"Incoming call"; break;
      case CallState::Dialing: state = u"Calling..."; break;
      case CallState::Active:
        // The unsigned difference stays right when the tick count wraps: answered 1000 ms before
        // the wrap and shown 1000 ms after it gives 2000 ms, "Connected 0:02".
        state = u"Connected " + duration_text((GetTickCount() - phone.answered_tick) / 1000);
        break;
      case CallState::Idle: break;
    }
  }
  SetDlgItemTextW(phone.dialog, kPhoneNumberDisplay, number.c_str());
  SetDlgItemTextW(phone.dialog, kPhoneStateLine, state.c_str());
}

// The dialog keeps the address of phone, which must therefore outlive it. The handle is only
// returned; show_call needs it in phone.dialog.
HWND create_phone_dialog(Phone& phone) {
  controls::DialogSpec spec;
  spec.title = kPhoneTitle;
  spec.style = WS_POPUP;  // hidden until the user brings it up
  spec.procedure = phone_dialog_procedure;
  spec.init_param = reinterpret_cast<LPARAM>(&phone);
  return controls::create_dialog_window(spec);
}

}  // namespace ppc::apps
