/*
 * Implements a single-line edit box as a window procedure with small helpers. The text is the
 * window's own text, and the rest (anchor, caret, scroll, limit, password character, font, flags)
 * lives in the window's slots, so the helpers share nothing but the window handle. Typing,
 * deleting, pasting and EM_REPLACESEL all go through replace_selection, which enforces the limit,
 * stores the text and calls changed to scroll, repaint and notify the parent. Keys and stylus move
 * the caret through set_selection. Drawing and hit testing work from an EditView snapshot made by
 * view_of.
 */
#include "controls/Edit.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "controls/CommonControl.h"
#include "ppc/clipboard.h"
#include "ppc/dialogbox.h"
#include "ppc/edit.h"

namespace ppc::controls {

namespace {

// Slots are offsets into the window's own extra bytes, so each box keeps separate state and
// nothing needs freeing with it.
LONG_PTR slot(HWND edit, EditSlot which) { return GetWindowLongW(edit, which); }
void set_slot(HWND edit, EditSlot which, LONG_PTR value) { SetWindowLongW(edit, which, value); }
DWORD style_of(HWND edit) { return static_cast<DWORD>(GetWindowLongW(edit, GWL_STYLE)); }
bool read_only(HWND edit) { return (style_of(edit) & ES_READONLY) != 0; }
bool has_flag(HWND edit, LONG_PTR flag) { return (slot(edit, kEditFlagsSlot) & flag) != 0; }
void set_flag(HWND edit, LONG_PTR flag, bool on) {
  const LONG_PTR flags = slot(edit, kEditFlagsSlot);
  set_slot(edit, kEditFlagsSlot, on ? flags | flag : flags & ~flag);
}

std::u16string text_of(HWND edit) {
  // One more than the length, for the terminator; the resize then trims to the count actually
  // copied.
  std::u16string text(static_cast<std::size_t>(GetWindowTextLengthW(edit)) + 1, u'\0');
  text.resize(
      static_cast<std::size_t>(GetWindowTextW(edit, text.data(), static_cast<int>(text.size()))));
  return text;
}
int length_of(HWND edit) { return GetWindowTextLengthW(edit); }

// A slot of 0 means no limit was set, and the default applies.
int limit_of(HWND edit) {
  const LONG_PTR limit = slot(edit, kEditLimitSlot);
  return limit > 0 ? static_cast<int>(limit) : PPC_EDIT_DEFAULT_LIMIT;
}

// The anchor is the end that stays put and the caret the end that moves, so either may be the
// larger: anchor 5 and caret 2 select characters 2 up to but not including 5.
int anchor_of(HWND edit) { return static_cast<int>(slot(edit, kEditAnchorSlot)); }
int caret_of(HWND edit) { return static_cast<int>(slot(edit, kEditCaretSlot)); }
int selection_start(HWND edit) { return std::min(anchor_of(edit), caret_of(edit)); }
int selection_end(HWND edit) { return std::max(anchor_of(edit), caret_of(edit)); }

// SendMessageW returns only after the parent has handled the notification, and the parent may
// change the box meanwhile. Callers should read slots again afterwards rather than trust older
// values.
void notify(HWND edit, WORD code) {
  if (HWND parent = GetParent(edit))
    SendMessageW(parent, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(edit), code),
                 reinterpret_cast<LPARAM>(edit));
}

EditView view_of(HWND edit) {
  EditView view;
  view.shown = text_of(edit);
  // Each character is replaced by one password character, so the length stays the same and indexes
  // into the shown text are also indexes into the real text.
  if (const auto password = static_cast<char16_t>(slot(edit, kEditPasswordSlot)))
    std::fill(view.shown.begin(), view.shown.end(), password);
  view.scroll = static_cast<int>(slot(edit, kEditScrollSlot));
  view.selection_start = selection_start(edit);
  view.selection_end = selection_end(edit);
  view.caret = caret_of(edit);
  view.focused = has_flag(edit, kEditFocused) && IsWindowEnabled(edit);
  // Without the focus the selection is shown only when ES_NOHIDESEL asks for it.
  view.show_selection = view.focused || (style_of(edit) & ES_NOHIDESEL);
  return view;
}

// Runs `use` with a DC that has the control's font selected.
template <typename Use>
auto with_font(HWND edit, Use use) {
  HDC dc = GetDC(edit);
  auto font = reinterpret_cast<HFONT>(slot(edit, kEditFontSlot));
  HGDIOBJ old = font && dc ? SelectObject(dc, font) : nullptr;
  // The callable must return a value, and it runs even when GetDC gave null. Its result is held
  // until the old font is back and the DC is released.
  auto result = use(dc);
  if (old) SelectObject(dc, old);
  if (dc) ReleaseDC(edit, dc);
  return result;
}

int client_width(HWND edit) {
  RECT client{};
  GetClientRect(edit, &client);
  return client.right - client.left;
}

// Works from the stored caret, text, font and password character, so call it after those slots are
// written.
void keep_caret_in_view(HWND edit) {
  const EditView view = view_of(edit);
  const int width = client_width(edit);
  const int scroll = with_font(edit, [&](HDC dc) { return edit_scroll_for(dc, view, width); });
  set_slot(edit, kEditScrollSlot, scroll);
}

// Both ends are clamped to the text: in a box of 5 characters, 0 and 99 become 0 and 5. An
// unchanged selection returns early, which avoids repainting on every stylus move within one
// character.
void set_selection(HWND edit, int anchor, int caret) {
  const int length = length_of(edit);
  anchor = std::clamp(anchor, 0, length);
  caret = std::clamp(caret, 0, length);
  if (anchor == anchor_of(edit) && caret == caret_of(edit)) return;
  set_slot(edit, kEditAnchorSlot, anchor);
  set_slot(edit, kEditCaretSlot, caret);
  keep_caret_in_view(edit);
  InvalidateRect(edit, nullptr, TRUE);
}

void changed(HWND edit) {
  // EN_UPDATE goes out before the repaint is requested and EN_CHANGE after it. The scroll is
  // worked out in between, so it takes in anything the parent did during EN_UPDATE.
  notify(edit, EN_UPDATE);
  keep_caret_in_view(edit);
  InvalidateRect(edit, nullptr, TRUE);
  notify(edit, EN_CHANGE);
}

// Whether the text would fit in the box (what a box without ES_AUTOHSCROLL insists on).
bool fits(HWND edit, const std::u16string& text) {
  // Measures what will be drawn: in a password box the width comes from the password character,
  // not from the hidden text.
  std::u16string shown = text;
  if (const auto password = static_cast<char16_t>(slot(edit, kEditPasswordSlot)))
    std::fill(shown.begin(), shown.end(), password);
  const int room = client_width(edit) - 5;
  return with_font(edit, [&](HDC dc) {
    SIZE size{};
    GetTextExtentPoint32W(dc, shown.c_str(), static_cast<int>(shown.size()), &size);
    return size.cx <= room;
  });
}

// Replaces the selection with `insert`, as much of it as the limit (and, without
// ES_AUTOHSCROLL, the box) has room for. Returns whether the text changed.
bool replace_selection(HWND edit, std::u16string insert) {
  // Read-only is not tested here: the keyboard and clipboard paths test it themselves, while
  // EM_REPLACESEL goes ahead regardless.
  const std::u16string text = text_of(edit);
  const int start = selection_start(edit);
  const int end = selection_end(edit);
  // Selected characters make room for new ones. With a limit of 10 and 8 characters of which 3 are
  // selected, 5 are kept and 5 may be inserted, so an insert of 7 is cut to 5. The room is floored
  // at 0 because WM_SETTEXT can store a text longer than the limit.
  const int kept = static_cast<int>(text.size()) - (end - start);
  const int room = std::max(0, limit_of(edit) - kept);
  bool cut = false;
  if (static_cast<int>(insert.size()) > room) {
    insert.resize(static_cast<std::size_t>(room));
    cut = true;
  }
  auto candidate = [&] {
    return text.substr(0, static_cast<std::size_t>(start)) + insert +
           text.substr(static_cast<std::size_t>(end));
  };
  if (!(style_of(edit) & ES_AUTOHSCROLL)) {
    // Drops characters from the end of the insert until the whole resulting line fits; the
    // existing text is not shortened for this.
    while (!insert.empty() && !fits(edit, candidate())) {
      insert.pop_back();
      cut = true;
    }
  }
  if (cut) notify(edit, EN_MAXTEXT);
  // Nothing to insert and nothing selected leaves the text as it was. An empty insert over a
  // selection goes on and deletes it.
  if (insert.empty() && start == end) return false;
  const std::u16string result = candidate();
  // Goes straight to the default handling. Sending WM_SETTEXT to the box would run on_set_text,
  // which resets the caret and scroll and clears the modified flag.
  DefWindowProcW(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(result.c_str()));
  // The caret lands behind the inserted text with nothing selected.
  const int caret = start + static_cast<int>(insert.size());
  set_slot(edit, kEditAnchorSlot, caret);
  set_slot(edit, kEditCaretSlot, caret);
  set_flag(edit, kEditModified, true);
  changed(edit);
  return true;
}

// Converts only the letters A-Z and a-z, whose two cases lie 32 apart ('a' is 97, 'A' is 65);
// other characters pass unchanged.
char16_t cased(HWND edit, char16_t c) {
  const DWORD style = style_of(edit);
  if ((style & ES_UPPERCASE) && c >= u'a' && c <= u'z') return static_cast<char16_t>(c - 32);
  if ((style & ES_LOWERCASE) && c >= u'A' && c <= u'Z') return static_cast<char16_t>(c + 32);
  return c;
}

bool all_digits(const std::u16string& text) {
  return std::all_of(text.begin(), text.end(), [](char16_t c) { return c >= u'0' && c <= u'9'; });
}

void copy(HWND edit) {
  const int start = selection_start(edit);
  const int end = selection_end(edit);
  // A password never leaves its box.
  if (start == end || slot(edit, kEditPasswordSlot)) return;
  const std::u16string part =
      text_of(edit).substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start));
  // Allocated and filled before the clipboard is opened, so a failed allocation leaves the
  // clipboard's contents alone. LMEM_FIXED makes the handle usable as a pointer, and the extra
  // character is the terminator.
  HLOCAL block = LocalAlloc(LMEM_FIXED, static_cast<UINT>((part.size() + 1) * sizeof(char16_t)));
  if (!block) return;
  std::memcpy(block, part.c_str(), (part.size() + 1) * sizeof(char16_t));
  if (!OpenClipboard(edit)) {
    LocalFree(block);
    return;
  }
  EmptyClipboard();
  // On success the clipboard owns the block and it must not be freed here; on failure it is still
  // ours.
  if (!SetClipboardData(CF_UNICODETEXT, block)) LocalFree(block);
  CloseClipboard();
}

void clear(HWND edit) {
  if (read_only(edit) || selection_start(edit) == selection_end(edit)) return;
  replace_selection(edit, u"");
}

void paste(HWND edit) {
  if (read_only(edit) || !OpenClipboard(edit)) return;
  std::u16string text;
  if (HLOCAL block = GetClipboardData(CF_UNICODETEXT)) {
    const auto* chars = static_cast<const char16_t*>(static_cast<const void*>(block));
    const std::size_t count = LocalSize(block) / sizeof(char16_t);
    // Stops at the terminator or the end of the block, whichever comes first, so an unterminated
    // block is not read past its size.
    for (std::size_t i = 0; i < count && chars[i]; ++i) text.push_back(chars[i]);
  }
  CloseClipboard();
  // One line: the text up to its first line break.
  if (const auto line_end = text.find_first_of(u"\r\n"); line_end != std::u16string::npos)
    text.resize(line_end);
  // One non-digit rejects the whole paste: "12a" inserts nothing rather than "12".
  if ((style_of(edit) & ES_NUMBER) && !all_digits(text)) return;
  for (char16_t& c : text) c = cased(edit, c);
  // An empty paste leaves the selection in place, where replace_selection would delete it.
  if (!text.empty()) replace_selection(edit, text);
}

void on_char(HWND edit, char16_t c) {
  // The control characters that arrive as WM_CHAR: 3 is Ctrl+C, 22 Ctrl+V, 24 Ctrl+X and 8
  // Backspace. In a read-only box Ctrl+X only copies, because clear returns at once.
  switch (c) {
    case 3: copy(edit); return;
    case 22: paste(edit); return;
    case 24:
      copy(edit);
      clear(edit);
      return;
    case 8: {
      if (read_only(edit)) return;
      // Backspace without a selection first selects the character before the caret: caret 3 moves
      // the anchor to 2, and the empty replacement then deletes that one character.
      if (selection_start(edit) == selection_end(edit)) {
        const int caret = caret_of(edit);
        if (caret == 0) return;
        set_slot(edit, kEditAnchorSlot, caret - 1);
      }
      replace_selection(edit, u"");
      return;
    }
    default: break;
  }
  // Remaining control characters, such as Tab and Enter, are not text and are dropped.
  if (c < 0x20 || read_only(edit)) return;
  if ((style_of(edit) & ES_NUMBER) && (c < u'0' || c > u'9')) return;
  replace_selection(edit, std::u16string(1, cased(edit, c)));
}

void on_key(HWND edit, UINT key) {
  const bool shift = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
  const int caret = caret_of(edit);
  const int length = length_of(edit);
  const bool selected = selection_start(edit) != selection_end(edit);
  int target = caret;
  switch (key) {
    case VK_LEFT:
    // Without Shift, an arrow key collapses a selection to its edge instead of stepping: with 2 to
    // 5 selected, Left goes to 2 and Right to 5. In one line, Up and Down act as Left and Right.
    case VK_UP: target = (selected && !shift) ? selection_start(edit) : caret - 1; break;
    case VK_RIGHT:
    case VK_DOWN: target = (selected && !shift) ? selection_end(edit) : caret + 1; break;
    case VK_HOME: target = 0; break;
    case VK_END: target = length; break;
    case VK_DELETE:
      if (read_only(edit)) return;
      if (!selected) {
        if (caret >= length) return;
        // The counterpart of Backspace: the caret moves one on, so the character after it becomes
        // the selection to delete.
        set_slot(edit, kEditCaretSlot, caret + 1);
      }
      replace_selection(edit, u"");
      return;
    default: return;
  }
  // Stepping left from 0 gives -1 and stepping right from the end gives length + 1; both are
  // pulled back. With Shift the anchor stays, which extends the selection.
  target = std::clamp(target, 0, length);
  set_selection(edit, shift ? anchor_of(edit) : target, target);
}

int index_at(HWND edit, LPARAM point) {
  const EditView view = view_of(edit);
  // Only the x coordinate counts, as there is a single line.
  return with_font(edit, [&](HDC dc) { return edit_index_at(dc, view, GET_X_LPARAM(point)); });
}

void on_stylus_down(HWND edit, LPARAM point) {
  if (!IsWindowEnabled(edit)) return;
  if (GetFocus() != edit) SetFocus(edit);
  // Hit testing comes after the focus change, because the parent's handling of EN_SETFOCUS may
  // already have altered the text or scroll.
  const int index = index_at(edit, point);
  const bool shift = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
  set_selection(edit, shift ? anchor_of(edit) : index, index);
  set_flag(edit, kEditDragging, true);
  // With the capture, moves and the lift reach the box even when the stylus leaves it.
  SetCapture(edit);
}

void on_stylus_move(HWND edit, LPARAM point) {
  if (!has_flag(edit, kEditDragging)) return;
  const int index = index_at(edit, point);
  set_selection(edit, anchor_of(edit), index);
}

void on_stylus_up(HWND edit) {
  // Also called when the focus is lost, so without a drag it must not release a capture that some
  // other code holds.
  if (!has_flag(edit, kEditDragging)) return;
  set_flag(edit, kEditDragging, false);
  ReleaseCapture();
}

// A double tap selects the word under the stylus.
void on_double_tap(HWND edit, LPARAM point) {
  if (!IsWindowEnabled(edit)) return;
  const std::u16string text = text_of(edit);
  // Grows both ways from the tapped index until a space or the end of the text. In "one two" a tap
  // at index 5 gives start 4 and end 7, which is "two".
  int start = index_at(edit, point);
  int end = start;
  auto is_word = [&](int i) { return text[static_cast<std::size_t>(i)] != u' '; };
  while (start > 0 && is_word(start - 1)) --start;
  while (end < static_cast<int>(text.size()) && is_word(end)) ++end;
  set_selection(edit, start, end);
}

void on_focus(HWND edit, bool gained) {
  set_flag(edit, kEditFocused, gained);
  // A drag ends with the focus, so later stylus moves no longer change the selection.
  if (!gained) on_stylus_up(edit);
  InvalidateRect(edit, nullptr, TRUE);
  notify(edit, gained ? EN_SETFOCUS : EN_KILLFOCUS);
}

void on_set_selection(HWND edit, WPARAM wparam, LPARAM lparam) {
  const auto start = static_cast<int>(static_cast<LONG>(wparam));
  const auto end = static_cast<int>(static_cast<LONG>(lparam));
  const int length = length_of(edit);
  // A negative start drops the selection and keeps the caret. A negative end stands for the end of
  // the text, so 0 and -1 select everything.
  if (start < 0) {
    set_selection(edit, caret_of(edit), caret_of(edit));
    return;
  }
  set_selection(edit, start, end < 0 ? length : end);
}

LRESULT on_get_selection(HWND edit, WPARAM wparam, LPARAM lparam) {
  const DWORD start = static_cast<DWORD>(selection_start(edit));
  const DWORD end = static_cast<DWORD>(selection_end(edit));
  // Either pointer may be null. The return value has only 16 bits for each end, so a position
  // above 65535 gives -1 and the caller must use the pointers.
  if (auto* out = reinterpret_cast<DWORD*>(wparam)) *out = start;
  if (auto* out = reinterpret_cast<DWORD*>(lparam)) *out = end;
  if (start > 0xFFFF || end > 0xFFFF) return -1;
  return MAKELRESULT(start, end);
}

LRESULT on_set_text(HWND edit, LPARAM lparam) {
  const LRESULT done = DefWindowProcW(edit, WM_SETTEXT, 0, lparam);
  // The old positions may lie beyond the new text, so they are reset before changed works out the
  // scroll. Text set this way counts as unmodified and is not held to the limit, though the parent
  // still gets EN_UPDATE and EN_CHANGE.
  set_slot(edit, kEditAnchorSlot, 0);
  set_slot(edit, kEditCaretSlot, 0);
  set_slot(edit, kEditScrollSlot, 0);
  set_flag(edit, kEditModified, false);
  changed(edit);
  return done;
}

void paint(HWND edit) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(edit, &ps);
  if (!dc) return;
  RECT client{};
  GetClientRect(edit, &client);
  auto font = reinterpret_cast<HFONT>(slot(edit, kEditFontSlot));
  HGDIOBJ old_font = font ? SelectObject(dc, font) : nullptr;
  // A read-only or disabled box asks for its colours as a static control does.
  const bool plain = read_only(edit) || !IsWindowEnabled(edit);
  FillRect(dc, &client,
           parent_colour_brush(edit, dc, plain ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT,
                               plain ? COLOR_STATIC : COLOR_WINDOW));
  // Set after the brush has been fetched with this DC, so the grey has the last word over a text
  // colour chosen during that call.
  if (!IsWindowEnabled(edit)) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
  paint_edit(edit, dc, view_of(edit));
  if (old_font) SelectObject(dc, old_font);
  EndPaint(edit, &ps);
}

}  // namespace

LRESULT edit_procedure(HWND edit, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_CREATE:
      // A password character in the slot is what turns masking on; a slot of 0 shows the text as
      // it is.
      if (style_of(edit) & ES_PASSWORD) set_slot(edit, kEditPasswordSlot, u'*');
      return 0;
    case WM_PAINT: paint(edit); return 0;
    case WM_ERASEBKGND: return 1;  // the paint fills the box
    // Asks the dialog manager to leave characters and arrow keys to the box. DLGC_HASSETSEL makes
    // the dialog's focus_control select the whole text when it moves the focus here.
    case WM_GETDLGCODE: return DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
    case WM_SETFONT:
      // The box only borrows the font and does not delete it. Character widths change with it, so
      // the scroll is worked out again.
      set_slot(edit, kEditFontSlot, static_cast<LONG_PTR>(wparam));
      keep_caret_in_view(edit);
      if (lparam) InvalidateRect(edit, nullptr, TRUE);
      return 0;
    case WM_GETFONT: return slot(edit, kEditFontSlot);
    case WM_SETTEXT: return on_set_text(edit, lparam);
    case WM_CHAR: on_char(edit, static_cast<char16_t>(wparam)); return 0;
    case WM_KEYDOWN: on_key(edit, static_cast<UINT>(wparam)); return 0;
    case WM_LBUTTONDOWN: on_stylus_down(edit, lparam); return 0;
    case WM_LBUTTONDBLCLK: on_double_tap(edit, lparam); return 0;
    case WM_MOUSEMOVE: on_stylus_move(edit, lparam); return 0;
    case WM_LBUTTONUP: on_stylus_up(edit); return 0;
    case WM_CAPTURECHANGED:
      // lParam is the window gaining the capture. When it is another window the drag is over, and
      // there is no capture left to release.
      if (reinterpret_cast<HWND>(lparam) != edit) set_flag(edit, kEditDragging, false);
      return 0;
    case WM_SETFOCUS: on_focus(edit, true); return 0;
    case WM_KILLFOCUS: on_focus(edit, false); return 0;
    case WM_ENABLE: InvalidateRect(edit, nullptr, TRUE); return 0;
    case WM_CUT:
      copy(edit);
      clear(edit);
      return 0;
    case WM_COPY: copy(edit); return 0;
    case WM_PASTE: paste(edit); return 0;
    case WM_CLEAR: clear(edit); return 0;
    case EM_GETSEL: return on_get_selection(edit, wparam, lparam);
    case EM_SETSEL: on_set_selection(edit, wparam, lparam); return 0;
    case EM_REPLACESEL: {
      const auto* text = reinterpret_cast<const char16_t*>(lparam);
      // Null text acts as an empty string, so it deletes the selection.
      replace_selection(edit, text ? std::u16string(text) : std::u16string());
      return 0;
    }
    case EM_LIMITTEXT:
      // Zero and anything above 0x7FFFFFFE are stored as 0, which limit_of reads as the default
      // limit; what is kept fits a positive int.
      set_slot(edit, kEditLimitSlot,
               wparam == 0 || wparam > 0x7FFFFFFE ? 0 : static_cast<LONG_PTR>(wparam));
      return 0;
    case EM_GETLIMITTEXT: return limit_of(edit);
    case EM_SETREADONLY: {
      const DWORD style = style_of(edit);
      // The style bit is the only record of read-only, and read_only looks it up each time, so the
      // change takes effect at once.
      SetWindowLongW(
          edit, GWL_STYLE,
          static_cast<LONG_PTR>(wparam ? (style | ES_READONLY) : (style & ~ES_READONLY)));
      InvalidateRect(edit, nullptr, TRUE);
      return TRUE;
    }
    case EM_GETMODIFY: return has_flag(edit, kEditModified) ? TRUE : FALSE;
    case EM_SETMODIFY: set_flag(edit, kEditModified, wparam != 0); return 0;
    case EM_LINELENGTH: return length_of(edit);
    case EM_SETPASSWORDCHAR:
      set_slot(edit, kEditPasswordSlot, static_cast<LONG_PTR>(wparam & 0xFFFF));
      // Masking changes the width of what is drawn, so the old scroll may no longer show the
      // caret.
      keep_caret_in_view(edit);
      InvalidateRect(edit, nullptr, TRUE);
      return 0;
    case EM_GETPASSWORDCHAR: return slot(edit, kEditPasswordSlot);
    case EM_POSFROMCHAR: {
      const EditView view = view_of(edit);
      const int index = static_cast<int>(wparam);
      // An index equal to the length is valid: it is the caret position behind the last character.
      if (index < 0 || index > static_cast<int>(view.shown.size())) return -1;
      const int x = with_font(edit, [&](HDC dc) { return edit_x_of(dc, view, index); });
      return MAKELRESULT(x, 0);
    }
    case EM_CHARFROMPOS: return MAKELRESULT(index_at(edit, lparam), 0);
    default: return DefWindowProcW(edit, message, wparam, lparam);
  }
}

}  // namespace ppc::controls
