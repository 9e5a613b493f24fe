// Keyboard navigation in dialogs: IsDialogMessageW and the tab and group orders it walks. The
// tab order is the order of the dialog's controls (template order); a group runs from a control
// with WS_GROUP up to the next one.
#include <vector>

#include "controls/DialogWindow.h"
#include "ppc/dialogbox.h"
#include "ppc/edit.h"

namespace ppc::controls {

namespace {

DWORD style_of(HWND window) { return static_cast<DWORD>(GetWindowLongW(window, GWL_STYLE)); }

// Looks at the control's own style bits only, not at those of its parents.
bool reachable(HWND control) {
  const DWORD style = style_of(control);
  return (style & WS_VISIBLE) && !(style & WS_DISABLED);
}

// Direct children only, so windows nested inside a control never become stops of their own.
std::vector<HWND> controls_of(HWND dialog) {
  std::vector<HWND> out;
  for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
    out.push_back(child);
  return out;
}

// The direct child of `dialog` that `window` is or lies in; null when it is none.
HWND control_in(HWND dialog, HWND window) {
  while (window && window != dialog) {
    HWND parent = GetParent(window);
    if (parent == dialog) return window;
    // For a window without WS_CHILD, GetParent can return its owner; stopping here keeps an owned
    // popup from counting as part of the dialog.
    if (!(style_of(window) & WS_CHILD)) return nullptr;
    window = parent;
  }
  return nullptr;
}

int index_of(const std::vector<HWND>& controls, HWND control) {
  for (std::size_t i = 0; i < controls.size(); ++i)
    if (controls[i] == control) return static_cast<int>(i);
  return -1;
}

// The low style bits mean different things in other classes, so the control must also identify
// itself as a radio button.
bool is_auto_radio(HWND control) {
  return (style_of(control) & BS_TYPEMASK) == BS_AUTORADIOBUTTON &&
         (SendMessageW(control, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON);
}

void move_focus(HWND dialog, HWND control) {
  if (!control) return;
  // TRUE in lParam tells the dialog that wParam is the control's handle, not a direction.
  SendMessageW(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(control), TRUE);
}

void send_command(HWND dialog, int id) {
  HWND control = GetDlgItem(dialog, id);
  // A disabled default button cannot be pressed.
  if (control && !IsWindowEnabled(control)) return;
  // With no control of this id the command is still sent, with a null lParam, so Enter works in a
  // dialog without an OK button.
  SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(control));
}

// The high bit of the key state means the key is down; the low bit is only the toggle.
bool shift_down() { return (GetKeyState(VK_SHIFT) & 0x8000) != 0; }

// A key the dialog manager acts on; false leaves it to the control.
bool navigation_key(HWND dialog, const MSG& msg) {
  const auto key = static_cast<UINT>(msg.wParam);
  HWND focus = GetFocus();
  HWND control = control_in(dialog, focus);
  // The focused window itself is asked, even when nested in a control, and it receives the message
  // so that its answer can depend on the key.
  const LRESULT code =
      focus ? SendMessageW(focus, WM_GETDLGCODE, msg.wParam, reinterpret_cast<LPARAM>(&msg)) : 0;
  if (code & DLGC_WANTALLKEYS) return false;
  switch (key) {
    case VK_TAB:
      if (code & DLGC_WANTTAB) return false;
      move_focus(dialog, GetNextDlgTabItem(dialog, control, shift_down()));
      return true;
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN: {
      if (code & DLGC_WANTARROWS) return false;
      if (!control) return false;
      HWND next = GetNextDlgGroupItem(dialog, control, key == VK_LEFT || key == VK_UP);
      // With nowhere else to go in the group, the arrow key is still consumed.
      if (!next || next == control) return true;
      move_focus(dialog, next);
      // Focus moves first, then the click checks the button, so in a radio group the choice
      // follows the arrows.
      if (is_auto_radio(next)) SendMessageW(next, BM_CLICK, 0, 0);
      return true;
    }
    case VK_RETURN: {
      // A focused push button takes Enter for itself, ahead of the dialog's default button.
      if (code & DLGC_DEFPUSHBUTTON || code & DLGC_UNDEFPUSHBUTTON) {
        if (control) send_command(dialog, GetDlgCtrlID(control));
        return true;
      }
      const LRESULT def = SendMessageW(dialog, DM_GETDEFID, 0, 0);
      // The low word is an id only when the high word is DC_HASDEFID; otherwise IDOK is used.
      send_command(dialog, HIWORD(def) == DC_HASDEFID ? static_cast<int>(LOWORD(def)) : int{IDOK});
      return true;
    }
    case VK_ESCAPE:
      SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                   reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDCANCEL)));
      return true;
    default: return false;
  }
}

}  // namespace

}  // namespace ppc::controls

// Walks the children circularly from `control` to the next visible, enabled tab stop. The last
// step returns to the start, so a sole tab stop finds itself; if none qualifies, `control` comes
// back unchanged, which may be null.
HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous) {
  using namespace ppc::controls;
  const std::vector<HWND> controls = controls_of(dialog);
  const int count = static_cast<int>(controls.size());
  if (count == 0) return nullptr;
  int start = index_of(controls, control);
  // For an unknown control the start is chosen so that the first step lands on index 0 going
  // forward, or on the last index going back.
  if (start < 0) start = previous ? 0 : count - 1;
  for (int step = 1; step <= count; ++step) {
    // C++ remainders keep the sign, so count is added before the second one: with 4 controls,
    // stepping back from 0 gives -1, then 3.
    const int i = ((previous ? start - step : start + step) % count + count) % count;
    HWND candidate = controls[static_cast<std::size_t>(i)];
    if ((style_of(candidate) & WS_TABSTOP) && reachable(candidate)) return candidate;
  }
  return control;
}

// Finds the group as the range from `first` up to but excluding `end`, then steps circularly
// inside it. Without a WS_GROUP control before it, the group starts at the first child. WS_TABSTOP
// plays no part here.
HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous) {
  using namespace ppc::controls;
  const std::vector<HWND> controls = controls_of(dialog);
  const int at = index_of(controls, control);
  if (at < 0) return nullptr;
  int first = at;
  while (first > 0 && !(style_of(controls[static_cast<std::size_t>(first)]) & WS_GROUP)) --first;
  int end = at + 1;
  while (end < static_cast<int>(controls.size()) &&
         !(style_of(controls[static_cast<std::size_t>(end)]) & WS_GROUP))
    ++end;
  const int size = end - first;
  for (int step = 1; step < size; ++step) {
    // Offsets count from the group's start: in a group at indexes 3 to 5, stepping forward from 5
    // gives offset 3 % 3 = 0, which is index 3.
    const int offset = ((at - first + (previous ? -step : step)) % size + size) % size;
    HWND candidate = controls[static_cast<std::size_t>(first + offset)];
    if (reachable(candidate)) return candidate;
  }
  return control;
}

// Returns TRUE once the message has been dealt with, by navigation or by dispatching it here, so
// the caller's loop must not dispatch it again. FALSE means it belongs to another window or the
// dialog is gone.
BOOL IsDialogMessageW(HWND dialog, LPMSG msg) {
  using namespace ppc::controls;
  if (!msg || !dialog || !IsWindow(dialog)) return FALSE;
  if (msg->hwnd != dialog && !IsChild(dialog, msg->hwnd)) return FALSE;
  // A key used for navigation skips TranslateMessage, so Tab or Enter produces no character
  // message for the control.
  if (msg->message == WM_KEYDOWN && navigation_key(dialog, *msg)) return TRUE;
  TranslateMessage(msg);
  DispatchMessageW(msg);
  return TRUE;
}
