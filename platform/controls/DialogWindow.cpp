/*
 * Runs dialog windows: create_dialog_window builds a hidden window, stores its state, font and
 * controls, and only then installs the dialog procedure and sends WM_INITDIALOG. From then on
 * DefDlgProcW offers messages to that procedure first and hands what it declines to
 * default_handling. State that must outlive one message (saved focus, default button, font,
 * result) sits in the window's extra data, reached through dialog_value and set_dialog_value,
 * which refuse windows that are not dialogs. EndDialog only records a result and an ended mark
 * there; hiding and destroying are separate calls.
 */
#include "controls/DialogWindow.h"

#include "controls/ControlClasses.h"
#include "ppc/controls.h"
#include "ppc/dialogbox.h"
#include "ppc/edit.h"
#include "user/UserCall.h"

namespace ppc::controls {

namespace {

// Messages whose answer is the dialog procedure's return value itself rather than
// DWL_MSGRESULT.
bool answers_directly(UINT message) {
  switch (message) {
    case WM_INITDIALOG:
    case WM_COMPAREITEM:
    case WM_VKEYTOITEM:
    case WM_CHARTOITEM:
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC: return true;
    default: return false;
  }
}

// The class procedure tells real dialogs from other windows. The size check keeps each DialogSlot
// index in range, since a class may use DefDlgProcW and still reserve fewer extra bytes.
bool is_dialog_window(const user::Window* w) {
  return w && w->window_class && w->window_class->procedure == &DefDlgProcW &&
         w->extra.size() >= static_cast<std::size_t>(kDialogExtraBytes);
}

// Tests only the styles of direct children, in sibling order; null when none is visible, enabled
// and a tab stop.
HWND first_tab_stop(HWND dialog) {
  for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    const auto style = static_cast<DWORD>(GetWindowLongW(child, GWL_STYLE));
    if ((style & WS_TABSTOP) && (style & WS_VISIBLE) && !(style & WS_DISABLED)) return child;
  }
  return nullptr;
}

bool is_child_of(HWND dialog, HWND window) { return window && IsChild(dialog, window); }

// The stored handle may outlive its control, so it counts only while it is still a window inside
// this dialog.
HWND saved_focus(HWND dialog) {
  auto focus = reinterpret_cast<HWND>(dialog_value(dialog, kDialogFocusSlot).value_or(0));
  return IsWindow(focus) && IsChild(dialog, focus) ? focus : nullptr;
}

LRESULT erase_background(HWND dialog, HDC dc) {
  // Sent to the dialog itself, so its procedure gets the first chance to choose the brush;
  // WM_CTLCOLORDLG is answered directly, which makes the return value the brush.
  auto brush = reinterpret_cast<HBRUSH>(SendMessageW(
      dialog, WM_CTLCOLORDLG, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(dialog)));
  if (!brush) brush = GetSysColorBrush(COLOR_WINDOW);
  RECT client{};
  GetClientRect(dialog, &client);
  FillRect(dc, &client, brush);
  return 1;
}

// The focus leaves with the activation and comes back to the control that had it.
void on_activate(HWND dialog, WORD how) {
  const HWND focus = GetFocus();
  if (how == WA_INACTIVE) {
    if (is_child_of(dialog, focus))
      set_dialog_value(dialog, kDialogFocusSlot, reinterpret_cast<LONG_PTR>(focus));
    return;
  }
  // A focus already inside the dialog is left alone. Otherwise the order is the saved control, the
  // first tab stop, then the dialog itself.
  if (is_child_of(dialog, focus)) return;
  HWND target = saved_focus(dialog);
  if (!target) target = first_tab_stop(dialog);
  SetFocus(target ? target : dialog);
}

// The default button: the one DM_SETDEFID named, else the first BS_DEFPUSHBUTTON control.
LRESULT default_id(HWND dialog) {
  const LONG_PTR stored = dialog_value(dialog, kDialogDefaultSlot).value_or(0);
  // The slot holds the id plus one so that 0 can mean "none set": id 1 is stored as 2 and comes
  // back here as 1.
  if (stored) return MAKELRESULT(stored - 1, DC_HASDEFID);
  for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    const auto style = static_cast<DWORD>(GetWindowLongW(child, GWL_STYLE));
    // Button type bits mean something else in other window classes, so the control must also
    // report itself as a default push button.
    if ((style & BS_TYPEMASK) == BS_DEFPUSHBUTTON &&
        (SendMessageW(child, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON))
      return MAKELRESULT(GetDlgCtrlID(child), DC_HASDEFID);
  }
  return 0;
}

// A null control leaves the focus where it is. Controls that report DLGC_HASSETSEL get their whole
// text selected first, and the slot is updated so a later activation returns to the same control.
void focus_control(HWND dialog, HWND control) {
  if (!control) return;
  if (SendMessageW(control, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL)
    SendMessageW(control, EM_SETSEL, 0, -1);
  SetFocus(control);
  set_dialog_value(dialog, kDialogFocusSlot, reinterpret_cast<LONG_PTR>(control));
}

// WM_NEXTDLGCTL: lParam TRUE gives the focus to the control in wParam; FALSE moves it to the
// next (wParam 0) or previous tab stop.
void next_control(HWND dialog, WPARAM wparam, LPARAM lparam) {
  if (LOWORD(lparam)) {
    focus_control(dialog, reinterpret_cast<HWND>(wparam));
    return;
  }
  HWND focus = GetFocus();
  // A focus outside the dialog is no starting point, so the search then starts from null.
  if (!is_child_of(dialog, focus)) focus = nullptr;
  focus_control(dialog, GetNextDlgTabItem(dialog, focus, wparam != 0));
}

// Deletes the font only when the dialog owns it, and clears both slots so that a second call does
// nothing.
void forget_font(HWND dialog) {
  auto font = reinterpret_cast<HFONT>(dialog_value(dialog, kDialogFontSlot).value_or(0));
  if (font && dialog_value(dialog, kDialogOwnsFontSlot).value_or(0)) DeleteObject(font);
  set_dialog_value(dialog, kDialogFontSlot, 0);
  set_dialog_value(dialog, kDialogOwnsFontSlot, 0);
}

LRESULT default_handling(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_SETFONT:
      // Setting the same font again must not reach forget_font, which could delete the very font
      // being set. A different font arrives unowned, because forget_font clears the ownership
      // mark.
      if (reinterpret_cast<HFONT>(wparam) !=
          reinterpret_cast<HFONT>(dialog_value(dialog, kDialogFontSlot).value_or(0))) {
        forget_font(dialog);
        set_dialog_value(dialog, kDialogFontSlot, static_cast<LONG_PTR>(wparam));
      }
      if (lparam) InvalidateRect(dialog, nullptr, TRUE);
      return 0;
    case WM_GETFONT: return dialog_value(dialog, kDialogFontSlot).value_or(0);
    // The font goes at the last message of the window's life, when its controls no longer need it.
    case WM_NCDESTROY: forget_font(dialog); return DefWindowProcW(dialog, message, wparam, lparam);
    case WM_NEXTDLGCTL: next_control(dialog, wparam, lparam); return 0;
    case WM_CLOSE:
      // Closing a dialog is pressing its Cancel button, whether or not it shows one.
      PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                   reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDCANCEL)));
      return 0;
    case WM_ERASEBKGND: return erase_background(dialog, reinterpret_cast<HDC>(wparam));
    case WM_ACTIVATE: on_activate(dialog, LOWORD(wparam)); return 0;
    case DM_GETDEFID: return default_id(dialog);
    case DM_SETDEFID:
      // Adding one keeps an id of 0 distinct from "none set"; default_id takes it off again.
      set_dialog_value(dialog, kDialogDefaultSlot, static_cast<LONG_PTR>(LOWORD(wparam)) + 1);
      return TRUE;
    default: return DefWindowProcW(dialog, message, wparam, lparam);
  }
}

}  // namespace

bool is_dialog(HWND window) {
  user::UserCall call;
  return is_dialog_window(call.wm.tree().find(window));
}

std::optional<LONG_PTR> dialog_value(HWND dialog, DialogSlot slot) {
  user::UserCall call;
  const user::Window* w = call.wm.tree().find(dialog);
  if (!is_dialog_window(w)) return std::nullopt;
  // The slot's offset is used directly as the index; is_dialog_window has already checked the
  // size.
  return w->extra[static_cast<std::size_t>(slot)];
}

bool set_dialog_value(HWND dialog, DialogSlot slot, LONG_PTR value) {
  user::UserCall call;
  user::Window* w = call.wm.tree().find(dialog);
  if (!is_dialog_window(w)) return false;
  w->extra[static_cast<std::size_t>(slot)] = value;
  return true;
}

HWND create_dialog_window(const DialogSpec& spec) {
  ensure_control_classes();
  // WS_VISIBLE is held back so the dialog does not appear before its controls exist and
  // WM_INITDIALOG has been handled.
  HWND dialog = CreateWindowExW(spec.ex_style, kDialogClass, spec.title.c_str(),
                                spec.style & ~WS_VISIBLE, spec.x, spec.y, spec.width, spec.height,
                                spec.owner, nullptr, spec.instance, nullptr);
  if (!dialog) {
    // No window exists to take over the font, so an owned one is deleted here. On later failures
    // DestroyWindow leads to WM_NCDESTROY, where forget_font does it.
    if (spec.font && spec.owns_font) DeleteObject(spec.font);
    return nullptr;
  }
  set_dialog_value(dialog, kDialogKindSlot, static_cast<LONG_PTR>(spec.kind));
  set_dialog_value(dialog, kDialogKindValueSlot, spec.kind_value);
  set_dialog_value(dialog, kDialogBaseUnitsSlot, spec.base_units);
  if (spec.font) {
    SendMessageW(dialog, WM_SETFONT, reinterpret_cast<WPARAM>(spec.font), FALSE);
    // Must follow WM_SETFONT, whose handling clears the ownership mark.
    set_dialog_value(dialog, kDialogOwnsFontSlot, spec.owns_font ? 1 : 0);
  }
  if (spec.populate && !spec.populate(dialog)) {
    DestroyWindow(dialog);
    return nullptr;
  }
  // Installed after the font and controls are in place, so WM_INITDIALOG is the first message this
  // function sends that the procedure sees.
  SetWindowLongW(dialog, DWL_DLGPROC, reinterpret_cast<LONG_PTR>(spec.procedure));

  const HWND first = first_tab_stop(dialog);
  const LRESULT keep_focus =
      SendMessageW(dialog, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), spec.init_param);
  // The procedure may have destroyed the dialog while handling WM_INITDIALOG.
  if (!IsWindow(dialog)) return nullptr;
  // A control the procedure already chose wins. If there was no tab stop before WM_INITDIALOG, the
  // search is repeated, since the procedure may have created or enabled controls.
  if (keep_focus && !saved_focus(dialog)) {
    const HWND target = first ? first : first_tab_stop(dialog);
    set_dialog_value(dialog, kDialogFocusSlot, reinterpret_cast<LONG_PTR>(target));
  }
  if (spec.style & WS_VISIBLE) show_dialog(dialog);
  return dialog;
}

void show_dialog(HWND dialog) { ShowWindow(dialog, SW_SHOW); }

void hide_dialog(HWND dialog) { ShowWindow(dialog, SW_HIDE); }

void destroy_dialog(HWND dialog) { DestroyWindow(dialog); }

// The control is remembered in either case; the focus moves at once only if the dialog is in the
// foreground, otherwise on_activate applies it later.
void set_dialog_focus_control(HWND dialog, HWND control) {
  if (!set_dialog_value(dialog, kDialogFocusSlot, reinterpret_cast<LONG_PTR>(control))) return;
  if (GetForegroundWindow() == dialog) SetFocus(control);
}

}  // namespace ppc::controls

LRESULT DefDlgProcW(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  // Before create_dialog_window has installed the procedure (WM_NCCREATE, WM_CREATE) only the
  // defaults apply.
  auto procedure = reinterpret_cast<DLGPROC>(GetWindowLongW(dialog, DWL_DLGPROC));
  if (procedure && ppc::controls::is_dialog(dialog)) {
    // Cleared before each call so that a procedure which answers TRUE without setting a result
    // yields 0, not the result of an earlier message.
    SetWindowLongW(dialog, DWL_MSGRESULT, 0);
    const INT_PTR answer = procedure(dialog, message, wParam, lParam);
    if (answer) {
      if (ppc::controls::answers_directly(message)) return answer;
      // The procedure may have destroyed the window, and then there is no slot left to read.
      return IsWindow(dialog) ? GetWindowLongW(dialog, DWL_MSGRESULT) : 0;
    }
  }
  return ppc::controls::default_handling(dialog, message, wParam, lParam);
}

BOOL EndDialog(HWND dialog, INT_PTR result) {
  using ppc::controls::set_dialog_value;
  // The result is stored before the ended mark, so whoever sees the mark finds the result in
  // place. The dialog is neither hidden nor destroyed here.
  if (!set_dialog_value(dialog, ppc::controls::kDialogResultSlot, result) ||
      !set_dialog_value(dialog, ppc::controls::kDialogEndedSlot, 1)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  // Wakes a modal loop waiting for messages when another thread ended the dialog.
  PostMessageW(dialog, WM_NULL, 0, 0);
  return TRUE;
}
