/*
 * Implements the window procedure of push buttons, check boxes, radio buttons and group boxes,
 * working out the kind from the window style whenever it is needed. The check mark, the pressed
 * look, the focus and the stylus hold are bits of one window slot, changed here through set_state,
 * which repaints when a bit really changes. Stylus, Space and BM_CLICK all lead to click, which
 * updates the mark and then tells the parent. The parent may destroy the button during that call,
 * so work on the button has to be done before it.
 */
#include "controls/Button.h"

#include "ppc/controls.h"
#include "ppc/dialogbox.h"
#include "user/UserCall.h"

namespace ppc::controls {

namespace {

enum class Kind { Push, Check, Radio, Group };

DWORD style_of(HWND button) { return static_cast<DWORD>(GetWindowLongW(button, GWL_STYLE)); }

// The button types are numbers within BS_TYPEMASK, not separate flags, so the masked value is
// compared as a whole. Types not listed count as push buttons.
Kind kind_of(DWORD style) {
  switch (style & BS_TYPEMASK) {
    case BS_CHECKBOX:
    case BS_AUTOCHECKBOX:
    case BS_3STATE:
    case BS_AUTO3STATE: return Kind::Check;
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON: return Kind::Radio;
    case BS_GROUPBOX: return Kind::Group;
    default: return Kind::Push;
  }
}
Kind kind_of(HWND button) { return kind_of(style_of(button)); }

LONG_PTR state_of(HWND button) { return GetWindowLongW(button, kButtonStateSlot); }
void set_state(HWND button, LONG_PTR state) {
  // Stylus moves and repeated keys often set bits that are already set; leaving here spares a
  // repaint for each of them.
  if (state_of(button) == state) return;
  SetWindowLongW(button, kButtonStateSlot, state);
  InvalidateRect(button, nullptr, FALSE);
}
void set_bits(HWND button, LONG_PTR bits, bool on) {
  const LONG_PTR state = state_of(button);
  set_state(button, on ? state | bits : state & ~bits);
}

bool inside(HWND button, LPARAM point) {
  RECT client{};
  GetClientRect(button, &client);
  return PtInRect(&client, POINT{GET_X_LPARAM(point), GET_Y_LPARAM(point)}) != FALSE;
}

// The message is sent, not posted: the parent has handled it by the time this returns, and the
// button may be gone.
void notify(HWND button, WORD code) {
  HWND parent = GetParent(button);
  if (!parent) return;
  SendMessageW(parent, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(button), code),
               reinterpret_cast<LPARAM>(button));
}

void set_check(HWND button, WPARAM check) {
  const DWORD style = style_of(button);
  const Kind kind = kind_of(style);
  if (kind != Kind::Check && kind != Kind::Radio) return;
  LONG_PTR mark = check & (BST_CHECKED | BST_INDETERMINATE);
  const DWORD type = style & BS_TYPEMASK;
  // A button with two states has no indeterminate mark and shows it as checked. The next line
  // settles a request with both bits set in the same way.
  if (mark == BST_INDETERMINATE && type != BS_3STATE && type != BS_AUTO3STATE) mark = BST_CHECKED;
  if (mark & BST_CHECKED) mark = BST_CHECKED;
  const LONG_PTR state = state_of(button);
  // Only the mark is replaced; the pressed, focus and stylus bits in the same slot stay as they
  // were.
  set_state(button, (state & ~LONG_PTR{BST_CHECKED | BST_INDETERMINATE}) | mark);
  // Tab reaches a radio group at its checked button.
  if (kind == Kind::Radio) {
    const DWORD tab = mark ? (style | WS_TABSTOP) : (style & ~WS_TABSTOP);
    if (tab != style) SetWindowLongW(button, GWL_STYLE, static_cast<LONG_PTR>(tab));
  }
}

// The other buttons of the radio button's group: its siblings from the nearest WS_GROUP at or
// before it up to the next WS_GROUP.
void uncheck_group(HWND button) {
  HWND parent = GetParent(button);
  if (!parent) return;
  HWND first = button;
  // Walks back to the start of the group, or to the first sibling when none has WS_GROUP. With
  // siblings A (WS_GROUP), B, C and D (WS_GROUP), a click on C starts at A, unchecks A and B, and
  // stops at D.
  while (!(style_of(first) & WS_GROUP)) {
    HWND previous = GetWindow(first, GW_HWNDPREV);
    if (!previous) break;
    first = previous;
  }
  for (HWND w = first; w; w = GetWindow(w, GW_HWNDNEXT)) {
    if (w != first && (style_of(w) & WS_GROUP)) break;
    if (w == button) continue;
    // The type bits mean this only on a button; another class may use the same bits for something
    // else. So the sibling is also asked through WM_GETDLGCODE whether it is a radio button.
    if ((style_of(w) & BS_TYPEMASK) == BS_AUTORADIOBUTTON &&
        SendMessageW(w, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON)
      SendMessageW(w, BM_SETCHECK, BST_UNCHECKED, 0);
  }
}

// What a click does to the button's own mark, then the parent hears of it.
void click(HWND button) {
  // Only the automatic types change their own mark; the others leave it to the parent, which hears
  // of the click either way. BS_AUTO3STATE goes round from unchecked to checked to indeterminate
  // and back.
  const DWORD type = style_of(button) & BS_TYPEMASK;
  const LONG_PTR mark = state_of(button) & (BST_CHECKED | BST_INDETERMINATE);
  switch (type) {
    case BS_AUTOCHECKBOX: set_check(button, mark ? BST_UNCHECKED : BST_CHECKED); break;
    case BS_AUTO3STATE:
      set_check(button, mark == BST_UNCHECKED ? BST_CHECKED
                        : mark == BST_CHECKED ? BST_INDETERMINATE
                                              : BST_UNCHECKED);
      break;
    case BS_AUTORADIOBUTTON:
      set_check(button, BST_CHECKED);
      uncheck_group(button);
      break;
    default: break;
  }
  notify_clicked(button);
}

void on_create(HWND button) {
  if (kind_of(button) != Kind::Group) return;
  user::UserCall call;
  if (user::Window* w = call.window(button)) w->transparent = true;
}

void on_stylus_down(HWND button) {
  if (!IsWindowEnabled(button) || kind_of(button) == Kind::Group) return;
  // Taking the focus comes first, so the button gets its focus bit before it looks pressed. The
  // capture then brings it the moves and the release even when the stylus has left its area.
  if (GetFocus() != button) SetFocus(button);
  SetCapture(button);
  set_bits(button, BST_PUSHED | kButtonHoldsStylus, true);
}

void on_stylus_move(HWND button, LPARAM point) {
  if (!(state_of(button) & kButtonHoldsStylus)) return;
  // The pressed look follows the stylus out of the button and back in, while kButtonHoldsStylus
  // stays set until the release.
  set_bits(button, BST_PUSHED, inside(button, point));
}

void on_stylus_up(HWND button, LPARAM point) {
  if (!(state_of(button) & kButtonHoldsStylus)) return;
  // Lifting the stylus outside the button cancels the click. The bits are cleared before the
  // capture is released, so the WM_CAPTURECHANGED that this causes finds nothing left to change.
  const bool clicked = inside(button, point);
  set_bits(button, BST_PUSHED | kButtonHoldsStylus, false);
  // The capture goes before the parent hears of the click: the parent may destroy the button.
  ReleaseCapture();
  if (clicked) click(button);
}

void on_capture_lost(HWND button, HWND new_capture) {
  // Losing the capture to another window ends the press: with the hold bit gone, a later
  // WM_LBUTTONUP makes no click.
  if (new_capture != button) set_bits(button, BST_PUSHED | kButtonHoldsStylus, false);
}

void on_key(HWND button, UINT key, bool down) {
  if (key != VK_SPACE || !IsWindowEnabled(button) || kind_of(button) == Kind::Group) return;
  if (down) {
    // Holding Space repeats this without effect; the click comes once, when the key goes up. A
    // release counts only if the button is pressed, so a Space pressed in another window does not
    // click here.
    set_bits(button, BST_PUSHED, true);
  } else if (state_of(button) & BST_PUSHED) {
    set_bits(button, BST_PUSHED, false);
    click(button);
  }
}

void on_focus(HWND button, bool gained) {
  set_bits(button, BST_FOCUS, gained);
  if (style_of(button) & BS_NOTIFY) notify(button, gained ? BN_SETFOCUS : BN_KILLFOCUS);
}

// Tells the dialog manager how to treat the button, such as which push button is the default one.
// A group box answers as static text because it takes no input.
LRESULT dialog_code(HWND button) {
  const DWORD style = style_of(button);
  switch (kind_of(style)) {
    case Kind::Push:
      return DLGC_BUTTON | ((style & BS_TYPEMASK) == BS_DEFPUSHBUTTON ? DLGC_DEFPUSHBUTTON
                                                                      : DLGC_UNDEFPUSHBUTTON);
    case Kind::Radio: return DLGC_BUTTON | DLGC_RADIOBUTTON;
    case Kind::Group: return DLGC_STATIC;
    default: return DLGC_BUTTON;
  }
}

void paint(HWND button) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(button, &ps);
  if (!dc) return;
  auto font = reinterpret_cast<HFONT>(GetWindowLongW(button, kButtonFontSlot));
  // A button that was never given a font draws with the one already in the device context. A font
  // selected here is taken out again before EndPaint gives the context back.
  HGDIOBJ old_font = font ? SelectObject(dc, font) : nullptr;
  paint_button(button, dc, state_of(button));
  if (old_font) SelectObject(dc, old_font);
  EndPaint(button, &ps);
}

}  // namespace

// Tells the parent of a click without touching the mark; click changes the mark first and then
// ends here.
void notify_clicked(HWND button) { notify(button, BN_CLICKED); }

LRESULT button_procedure(HWND button, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_CREATE: on_create(button); return 0;
    // The second press of a quick double tap can arrive as WM_LBUTTONDBLCLK. Handled as a plain
    // press, it lets two taps make two clicks.
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: on_stylus_down(button); return 0;
    case WM_MOUSEMOVE: on_stylus_move(button, lparam); return 0;
    case WM_LBUTTONUP: on_stylus_up(button, lparam); return 0;
    case WM_CAPTURECHANGED: on_capture_lost(button, reinterpret_cast<HWND>(lparam)); return 0;
    case WM_KEYDOWN: on_key(button, static_cast<UINT>(wparam), true); return 0;
    case WM_KEYUP: on_key(button, static_cast<UINT>(wparam), false); return 0;
    case WM_SETFOCUS: on_focus(button, true); return 0;
    case WM_KILLFOCUS: on_focus(button, false); return 0;
    case WM_ENABLE: InvalidateRect(button, nullptr, FALSE); return 0;
    case WM_GETDLGCODE: return dialog_code(button);
    case WM_SETFONT:
      SetWindowLongW(button, kButtonFontSlot, static_cast<LONG_PTR>(wparam));
      if (lparam) InvalidateRect(button, nullptr, FALSE);
      return 0;
    case WM_GETFONT: return GetWindowLongW(button, kButtonFontSlot);
    case WM_SETTEXT: {
      // The default procedure stores the new text, so it has to run before the repaint is asked
      // for.
      const LRESULT done = DefWindowProcW(button, message, wparam, lparam);
      InvalidateRect(button, nullptr, FALSE);
      return done;
    }
    case WM_ERASEBKGND: return 1;  // the paint covers every pixel
    case WM_PAINT: paint(button); return 0;
    case BM_GETCHECK: return state_of(button) & (BST_CHECKED | BST_INDETERMINATE);
    case BM_SETCHECK: set_check(button, wparam); return 0;
    // The stylus hold is the button's own bookkeeping and is left out of the answer.
    case BM_GETSTATE:
      return state_of(button) & (BST_CHECKED | BST_INDETERMINATE | BST_PUSHED | BST_FOCUS);
    case BM_SETSTATE: set_bits(button, BST_PUSHED, wparam != 0); return 0;
    // Replaces the type bits alone, keeping the window styles and the current mark. Dialogs use
    // this to move the default look from one push button to another.
    case BM_SETSTYLE: {
      const DWORD style = style_of(button);
      SetWindowLongW(button, GWL_STYLE,
                     static_cast<LONG_PTR>((style & ~BS_TYPEMASK) | (wparam & BS_TYPEMASK)));
      if (lparam) InvalidateRect(button, nullptr, FALSE);
      return 0;
    }
    // Clicks at once, without the pressed look, the focus or the capture of a stylus press.
    case BM_CLICK:
      if (IsWindowEnabled(button) && kind_of(button) != Kind::Group) click(button);
      return 0;
    default: return DefWindowProcW(button, message, wparam, lparam);
  }
}

}  // namespace ppc::controls
