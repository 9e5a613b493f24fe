#include "controls/ModalLoop.h"

#include "controls/DialogWindow.h"
#include "ppc/dialogbox.h"

namespace ppc::controls {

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
    if (IsDialogMessageW(dialog, &msg)) continue;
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
