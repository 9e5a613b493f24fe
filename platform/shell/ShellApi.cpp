// The shell's C entry points: Shell_NotifyIcon and SHDoneButton.
#include "kernel/Current.h"
#include "shell/Shell.h"
#include "user/UserCall.h"

// A null `data` is refused before it is dereferenced, and a device without a shell reports
// ERROR_NOT_SUPPORTED. An error from notify_icon is passed on unchanged.
BOOL Shell_NotifyIcon(DWORD message, PNOTIFYICONDATAW data) {
  ppc::user::UserCall call;
  if (!data) {
    call.fail(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  ppc::shell::Shell* shell = ppc::shell::Shell::of(call.device);
  if (!shell) {
    call.fail(ERROR_NOT_SUPPORTED);
    return FALSE;
  }
  const DWORD error = shell->notify_icon(message, *data);
  if (error != ERROR_SUCCESS) {
    call.fail(error);
    return FALSE;
  }
  return TRUE;
}

BOOL SHDoneButton(HWND window, DWORD state) {
  // This test comes before set_ok_button creates its UserCall, so the error is set directly
  // through the kernel.
  if (state != SHDB_SHOW && state != SHDB_HIDE) {
    ppc::kernel::set_last_error(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return ppc::shell::set_ok_button(window, state == SHDB_SHOW) ? TRUE : FALSE;
}

namespace ppc::shell {

bool set_ok_button(HWND window, bool shown) {
  user::UserCall call;
  user::Window* w = call.window(window);
  if (!w) return false;
  const DWORD before = w->ex_style;
  if (shown) {
    w->ex_style |= WS_EX_CAPTIONOKBTN;
  } else {
    w->ex_style &= ~WS_EX_CAPTIONOKBTN;
  }
  // The bar is repainted only if the style bit really changed; showing a button that is already
  // shown still returns true.
  if (w->ex_style != before)
    if (Shell* shell = Shell::of(call.device)) shell->invalidate_locked(shell->navigation_bar());
  return true;
}

}  // namespace ppc::shell
