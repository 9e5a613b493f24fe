#include "controls/ModalLoop.h"

#include <string_view>

#include "controls/ControlClasses.h"
#include "controls/DialogWindow.h"
#include "ppc/controls.h"

namespace ppc::controls {

namespace {

bool belongs_to(HWND dialog, HWND window) {
  return window && (window == dialog || IsChild(dialog, window));
}

bool is_button(HWND window) {
  char16_t name[16] = {};
  return GetClassNameW(window, name, 16) > 0 && std::u16string_view(name) == kButtonClass;
}

// Enter presses the focused button, or else the default one; Escape presses Cancel. Returns
// whether the key was the dialog's.
bool handle_dialog_key(HWND dialog, const MSG& msg) {
  if (msg.message != WM_KEYDOWN || !belongs_to(dialog, msg.hwnd)) return false;
  if (msg.wParam == VK_RETURN) {
    HWND focus = GetFocus();
    int id = 0;
    HWND control = nullptr;
    if (belongs_to(dialog, focus) && focus != dialog && is_button(focus)) {
      control = focus;
      id = GetDlgCtrlID(focus);
    } else {
      const LRESULT def = SendMessageW(dialog, DM_GETDEFID, 0, 0);
      if (HIWORD(def) != DC_HASDEFID) return true;
      id = LOWORD(def);
      control = GetDlgItem(dialog, id);
    }
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(control));
    return true;
  }
  if (msg.wParam == VK_ESCAPE) {
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDCANCEL)));
    return true;
  }
  return false;
}

}  // namespace

HWND top_level_of(HWND window) {
  while (window && (static_cast<DWORD>(GetWindowLongW(window, GWL_STYLE)) & WS_CHILD))
    window = GetParent(window);
  return window;
}

ModalOutcome run_modal(HWND dialog, HWND owner) {
  ModalOutcome outcome;
  // An owner disabled before the dialog stays disabled after it.
  const bool reenable_owner = owner && IsWindowEnabled(owner);
  if (reenable_owner) EnableWindow(owner, FALSE);
  show_dialog(dialog);
  SetForegroundWindow(dialog);

  for (;;) {
    const auto ended = dialog_value(dialog, kDialogEndedSlot);
    if (!ended) {
      outcome.vanished = true;
      break;
    }
    if (*ended) {
      outcome.result = dialog_value(dialog, kDialogResultSlot).value_or(0);
      break;
    }
    MSG msg{};
    const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
    if (got == 0) {
      outcome.quit = true;
      outcome.result = 0;
      PostQuitMessage(static_cast<int>(msg.wParam));
      break;
    }
    if (got < 0) continue;
    if (handle_dialog_key(dialog, msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }

  // The owner is enabled before the dialog goes, so that the activation can pass back to it.
  if (reenable_owner && IsWindow(owner)) EnableWindow(owner, TRUE);
  const bool was_foreground = GetForegroundWindow() == dialog;
  if (IsWindow(dialog)) destroy_dialog(dialog);
  if (owner && IsWindow(owner) && (was_foreground || !GetForegroundWindow()))
    SetForegroundWindow(owner);
  return outcome;
}

}  // namespace ppc::controls
