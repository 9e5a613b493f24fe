#include "apps/PhoneProgram.h"

#include <string>

#include "apps/AppSupport.h"
#include "apps/ProgramMains.h"
#include "controls/DialogWindow.h"
#include "ppc/controls.h"

namespace ppc::apps {

namespace {

constexpr int kChildId = 1;
constexpr int kNumberDisplay = 1000;
constexpr int kFirstKey = 1001;  // the keys in keypad order: 1..9, *, 0, #
constexpr const char16_t* kKeys[] = {u"1", u"2", u"3", u"4", u"5", u"6",
                                     u"7", u"8", u"9", u"*", u"0", u"#"};
constexpr int kKeyCount = 12;

// --- The phone window and its child -------------------------------------------------------------

// The phone window keeps its dialog's handle in its user data: another "Dialog" may carry the
// same title (the control panel's Phone page).
HWND dialog_of(HWND phone) { return reinterpret_cast<HWND>(GetWindowLongW(phone, GWL_USERDATA)); }

void on_forwarding_changed(WPARAM state, LPARAM from_resident) {
  trace("app.cprog.forwarding", {{"state", state == 1   ? "on"
                                           : state == 2 ? "off"
                                                        : "unknown"},
                                 {"wparam", std::to_string(state)},
                                 {"lparam", std::to_string(from_resident)}});
}

LRESULT phone_window_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case kPhoneForwardingChanged: on_forwarding_changed(wparam, lparam); return 0;
    // Call events: the telephony layer will report calls to the phone program here (the
    // line-status messages 32775, 32777 and 32793 to this window, the call timers 1, 4, 5 and
    // 10 on it, and 1026 to its first child). Until then they pass to the default procedure
    // like any other message.
    case WM_CLOSE:
      // The phone program is resident: closing its window only puts the dialer away.
      if (HWND dialog = dialog_of(window)) controls::hide_dialog(dialog);
      return 0;
    case WM_DESTROY: PostQuitMessage(0); return 0;
    default: return DefWindowProcW(window, message, wparam, lparam);
  }
}

LRESULT phone_child_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  return DefWindowProcW(window, message, wparam, lparam);
}

// --- The phone's dialog: the dialer ------------------------------------------------------------

void create_dialer(HWND dialog) {
  RECT client{};
  GetClientRect(dialog, &client);
  const int width = client.right - client.left;
  CreateWindowExW(0, u"Static", u"", WS_CHILD | WS_VISIBLE | SS_RIGHT | SS_NOPREFIX, 8, 8,
                  width - 16, 24, dialog,
                  reinterpret_cast<HMENU>(static_cast<std::uintptr_t>(kNumberDisplay)), nullptr,
                  nullptr);
  const int key_width = (width - 16 - 2 * 6) / 3;
  for (int i = 0; i < kKeyCount; ++i) {
    const int x = 8 + (i % 3) * (key_width + 6);
    const int y = 44 + (i / 3) * 36;
    CreateWindowExW(0, u"Button", kKeys[i], WS_CHILD | WS_VISIBLE, x, y, key_width, 30, dialog,
                    reinterpret_cast<HMENU>(static_cast<std::uintptr_t>(kFirstKey + i)), nullptr,
                    nullptr);
  }
}

void press_key(HWND dialog, int index) {
  HWND display = GetDlgItem(dialog, kNumberDisplay);
  char16_t number[64] = {};
  const int length = GetWindowTextW(display, number, 64);
  if (length >= 40) return;  // a dialled number is never longer
  const std::u16string typed =
      std::u16string(number, static_cast<std::size_t>(length)) + kKeys[index];
  SetWindowTextW(display, typed.c_str());
}

INT_PTR phone_dialog_procedure(HWND dialog, UINT message, WPARAM wparam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG: create_dialer(dialog); return TRUE;
    case WM_COMMAND: {
      const int id = LOWORD(wparam);
      if (id == kPhoneShowCommand) {
        bring_to_front(dialog);
      } else if (id >= kFirstKey && id < kFirstKey + kKeyCount) {
        press_key(dialog, id - kFirstKey);
      } else if (id == IDOK || id == IDCANCEL) {
        // Closing the dialer hides it; the phone stays ready for calls.
        controls::hide_dialog(dialog);
      }
      return TRUE;
    }
    default: return FALSE;
  }
}

bool register_classes() {
  WNDCLASSW phone{};
  phone.lpfnWndProc = phone_window_procedure;
  phone.lpszClassName = kPhoneWindowClass;
  WNDCLASSW child{};
  child.lpfnWndProc = phone_child_procedure;
  child.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<std::intptr_t>(COLOR_WINDOW + 1));
  child.lpszClassName = kPhoneChildClass;
  return RegisterClassW(&phone) && RegisterClassW(&child);
}

}  // namespace

DWORD run_phone(const std::u16string&) {
  SingleInstance instance(u"PpcProgram:MSCprog");
  if (instance.another_runs()) {
    // Starting the phone again brings up the running one's dialer.
    HWND phone = wait_for_window(kPhoneWindowClass, nullptr);
    HWND dialog = phone ? dialog_of(phone) : nullptr;
    if (dialog) PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(kPhoneShowCommand, 0), 0);
    trace("app.second-instance", {{"class", "MSCprog"}, {"found", dialog ? "yes" : "no"}});
    return 0;
  }
  if (!register_classes()) return 1;
  HWND phone = CreateWindowExW(0, kPhoneWindowClass, kPhoneTitle, 0, CW_USEDEFAULT, CW_USEDEFAULT,
                               CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, nullptr, nullptr);
  if (!phone) return 1;
  RECT client{};
  GetClientRect(phone, &client);
  if (!CreateWindowExW(
          0, kPhoneChildClass, u"", WS_CHILD | WS_VISIBLE, 0, 0, client.right, client.bottom, phone,
          reinterpret_cast<HMENU>(static_cast<std::uintptr_t>(kChildId)), nullptr, nullptr))
    return 1;
  controls::DialogSpec spec;
  spec.title = kPhoneTitle;
  spec.style = WS_POPUP;  // hidden until the user brings it up
  spec.procedure = phone_dialog_procedure;
  HWND dialog = controls::create_dialog_window(spec);
  if (!dialog) return 1;
  SetWindowLongW(phone, GWL_USERDATA, reinterpret_cast<LONG_PTR>(dialog));
  return run_message_loop();
}

}  // namespace ppc::apps
