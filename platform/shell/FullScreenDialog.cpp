// SHInitDialog: full-screen dialogs with the title-bar OK button (see ppc/aygshell.h).
#include <string>

#include "controls/DialogWindow.h"
#include "kernel/Current.h"
#include "kernel/Device.h"
#include "ppc/aygshell.h"
#include "ppc/shell.h"
#include "shell/InputPanel.h"

namespace {

constexpr DWORD kSizingFlags =
    SHIDIF_SIZEDLG | SHIDIF_SIZEDLGFULLSCREEN | SHIDIF_FULLSCREENNOMENUBAR;

// Skips leading zeros but keeps the last digit, which the shift == 0 test forces out: 0 gives
// "0x0" and 0x1F gives "0x1f".
std::string hex(DWORD value) {
  static const char digits[] = "0123456789abcdef";
  std::string out = "0x";
  bool started = false;
  for (int shift = 28; shift >= 0; shift -= 4) {
    const int digit = static_cast<int>((value >> shift) & 0xF);
    if (digit || started || shift == 0) {
      out.push_back(digits[digit]);
      started = true;
    }
  }
  return out;
}

// A full-screen dialog has no frame: the screen's edges are its edges.
void drop_frame(HWND dialog) {
  const auto style = static_cast<DWORD>(GetWindowLongW(dialog, GWL_STYLE));
  const auto ex_style = static_cast<DWORD>(GetWindowLongW(dialog, GWL_EXSTYLE));
  SetWindowLongW(dialog, GWL_STYLE,
                 static_cast<LONG_PTR>(style & ~(WS_BORDER | WS_DLGFRAME | WS_THICKFRAME)));
  SetWindowLongW(dialog, GWL_EXSTYLE,
                 static_cast<LONG_PTR>(
                     ex_style & ~(WS_EX_CLIENTEDGE | WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE)));
}

}  // namespace

BOOL SHInitDialog(PSHINITDLGINFO info) {
  // dwFlags counts only when the mask says it was filled in, so a call without SHIDIM_FLAGS is
  // refused.
  if (!info || !(info->dwMask & SHIDIM_FLAGS)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  HWND dialog = info->hDlg;
  if (!dialog || !IsWindow(dialog)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  const DWORD flags = info->dwFlags;
  // Stored plus one, so that a dialog set up with flags 0 still differs from an empty slot;
  // resize_sized_dialog takes the one off again. It must precede SipShowIM, which may resize
  // dialogs by reading this slot.
  ppc::controls::set_dialog_value(dialog, ppc::controls::kDialogShellFlagsSlot,
                                  static_cast<LONG_PTR>(flags) + 1);
  if (flags & SHIDIF_DONEBUTTON) SHDoneButton(dialog, SHDB_SHOW);
  if (flags & SHIDIF_SIPDOWN) SipShowIM(SIPF_OFF);
  if (flags & kSizingFlags) {
    drop_frame(dialog);
    // The panel state is read after SIPDOWN has been handled, so a dialog that lowers the panel
    // gets the taller rectangle at once.
    ppc::shell::Shell* shell = ppc::shell::Shell::of(ppc::kernel::current_device());
    const ppc::gdi::Rect r = ppc::shell::sized_dialog_rect(
        flags, {GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)},
        shell && shell->input_panel_up());
    // SWP_FRAMECHANGED makes the window work out its client area again after drop_frame changed
    // the styles.
    SetWindowPos(dialog, nullptr, r.left, r.top, r.width(), r.height(),
                 SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  }
  ppc::kernel::current_device().trace().record(
      "shell.init_dialog", {{"flags", hex(flags)}, {"pid", std::to_string(GetCurrentProcessId())}});
  return TRUE;
}
