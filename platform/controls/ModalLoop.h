// Running a dialog modally on the calling thread: the owner is disabled, the dialog is shown
// in front, and a message loop of its own runs every message of the thread (so the caller's
// other windows keep working and their timers fire) until EndDialog. Then the owner is enabled
// again, the dialog is destroyed and the owner gets the activation back. Every message passes
// through IsDialogMessageW, so Tab, the arrows, Enter and Escape work as in any dialog. The
// message box and DialogBoxParamW run on it.
#pragma once

#include "ppc/dialogs.h"

namespace ppc::controls {

struct ModalOutcome {
  INT_PTR result = 0;
  // A WM_QUIT ended the loop; it has been posted again for the caller's own loop.
  bool quit = false;
  // The dialog was destroyed by something other than EndDialog.
  bool vanished = false;
};

// `owner` may be null. The dialog must belong to the calling thread.
ModalOutcome run_modal(HWND dialog, HWND owner);

// The top-level window a window belongs to (itself when it is one); null for null.
HWND top_level_of(HWND window);

}  // namespace ppc::controls
