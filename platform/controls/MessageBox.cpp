/*
 * Shows a modal message box and returns the id of the button that ended it. The type word becomes
 * a kind, the kind and the text decide the layout, and all of it is packed into one request on the
 * stack of show_message_box. The dialog procedure receives the address of that request with
 * WM_INITDIALOG, keeps it in DWL_USER and reads it back for painting and commands. run_modal pumps
 * messages until EndDialog is called and destroys the window before it returns, so the request
 * outlives the box that points to it.
 */
#include "controls/MessageBox.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "controls/ControlClasses.h"
#include "controls/DialogWindow.h"
#include "controls/MessageBoxIcons.h"
#include "controls/MessageBoxKinds.h"
#include "controls/MessageBoxLayout.h"
#include "controls/ModalLoop.h"
#include "controls/StaticText.h"
#include "kernel/Current.h"
#include "kernel/Device.h"
#include "kernel/Text.h"
#include "ppc/controls.h"
#include "user/WindowManager.h"

namespace ppc::controls {

namespace {

// Used both to measure the text and to create the Static that draws it. If the two differed, the
// text could wrap differently from the height reserved for it. SS_NOPREFIX shows "&" as it stands.
constexpr DWORD kTextStyle = SS_LEFT | SS_NOPREFIX;

// What one MessageBoxW call shows; it lives on the caller's stack for the whole modal loop.
struct MessageBoxRequest {
  // These copies also feed the trace after the box has gone, so the caller's strings are not read
  // again.
  std::u16string text;
  std::u16string caption;
  UINT type = 0;
  MessageBoxKind kind;
  MessageBoxLayout layout;
};

// Null until WM_INITDIALOG has stored the pointer.
const MessageBoxRequest* request_of(HWND box) {
  return reinterpret_cast<const MessageBoxRequest*>(GetWindowLongW(box, DWL_USER));
}

// Takes `r` in the client coordinates of the box. For a child window the HMENU argument carries
// the control id, and the view is copied because the API needs a terminated string.
HWND create_child(HWND box, const char16_t* class_name, std::u16string_view text, DWORD style,
                  const RECT& r, int id) {
  return CreateWindowExW(0, class_name, std::u16string(text).c_str(), WS_CHILD | WS_VISIBLE | style,
                         r.left, r.top, r.right - r.left, r.bottom - r.top, box,
                         reinterpret_cast<HMENU>(static_cast<std::uintptr_t>(id)), nullptr,
                         nullptr);
}

// Uses the button ids and the layout's button rectangles in parallel; they have the same length
// because the layout was made with the size of this list.
void create_parts(HWND box, const MessageBoxRequest& request) {
  create_child(box, kStaticClass, request.text, kTextStyle, request.layout.text, kMessageBoxTextId);
  const auto& ids = request.kind.buttons;
  for (std::size_t i = 0; i < ids.size(); ++i) {
    const bool is_default = static_cast<int>(i) == request.kind.default_index;
    HWND button = create_child(
        box, kButtonClass, button_word(ids[i]),
        static_cast<DWORD>(WS_TABSTOP) | (is_default ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON),
        request.layout.buttons[i], ids[i]);
    if (is_default) {
      // Enter answers with the id set here, and the same button is made the focus control, so both
      // keys and focus start on the default answer.
      SendMessageW(box, DM_SETDEFID, static_cast<WPARAM>(ids[i]), 0);
      set_dialog_focus_control(box, button);
    }
  }
}

void paint_caption(HDC dc, const MessageBoxRequest& request) {
  RECT bar = request.layout.caption;
  FillRect(dc, &bar, GetSysColorBrush(COLOR_ACTIVECAPTION));
  LOGFONTW font{};
  font.lfHeight = -12;
  font.lfWeight = FW_BOLD;
  // Seven units are the six letters and the terminator.
  std::copy_n(u"Tahoma", 7, font.lfFaceName);
  HFONT bold = CreateFontIndirectW(&font);
  HGDIOBJ old_font = SelectObject(dc, bold);
  SetTextColor(dc, GetSysColor(COLOR_CAPTIONTEXT));
  SetBkMode(dc, TRANSPARENT);
  RECT text = bar;
  text.left += 4;
  text.right -= 4;
  DrawTextW(dc, request.caption.c_str(), static_cast<int>(request.caption.size()), &text,
            DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
  // The old font goes back first, because a font must not be deleted while it is selected into a
  // DC.
  SelectObject(dc, old_font);
  DeleteObject(bold);
}

// Paints just the caption bar and the icon; the text and the buttons are child windows that paint
// themselves.
void paint(HWND box, const MessageBoxRequest& request) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(box, &ps);
  if (!dc) return;
  paint_caption(dc, request);
  draw_message_box_icon(dc, request.kind.icon, request.layout.icon.left, request.layout.icon.top);
  EndPaint(box, &ps);
}

// Ends the box for the id of one of its buttons. On an OK box Escape arrives as IDCANCEL, which is
// no button there, and answers IDOK; on a Yes/No box there is no close answer, so the box stays
// open.
void on_command(HWND box, const MessageBoxRequest& request, int id) {
  const auto& ids = request.kind.buttons;
  if (std::find(ids.begin(), ids.end(), id) != ids.end()) {
    EndDialog(box, id);
  } else if (id == IDCANCEL && request.kind.close_answer) {
    // Escape on a box without a Cancel button.
    EndDialog(box, *request.kind.close_answer);
  }
}

INT_PTR message_box_procedure(HWND box, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_INITDIALOG) {
    SetWindowLongW(box, DWL_USER, lparam);
    create_parts(box, *reinterpret_cast<const MessageBoxRequest*>(lparam));
    return FALSE;  // the default button has the focus already
  }
  const MessageBoxRequest* request = request_of(box);
  // Messages that arrive while the window is still being created find no request yet and get the
  // default handling.
  if (!request) return FALSE;
  switch (message) {
    case WM_PAINT: paint(box, *request); return TRUE;
    case WM_COMMAND: on_command(box, *request, LOWORD(wparam)); return TRUE;
    // Returns TRUE even when there is no close answer, so that the default handling does not close
    // a box that needs a real choice.
    case WM_CLOSE:
      if (request->kind.close_answer) EndDialog(box, *request->kind.close_answer);
      return TRUE;
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSTATIC: {
      HDC dc = reinterpret_cast<HDC>(wparam);
      SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
      SetBkColor(dc, GetSysColor(COLOR_WINDOW));
      // For the colour messages the brush itself is the return value, not a TRUE that says the
      // message was handled.
      return reinterpret_cast<INT_PTR>(GetSysColorBrush(COLOR_WINDOW));
    }
    default: return FALSE;
  }
}

// The longest result, "0xFFFFFFFF", takes 11 characters with its terminator.
std::string hex(UINT value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%X", value);
  return text;
}

std::string process_of(HWND window) {
  if (!window) return "";
  DWORD pid = 0;
  GetWindowThreadProcessId(window, &pid);
  return std::to_string(pid);
}

// Returns the chosen button's id, or 0 when the box could not be shown or ended without an answer.
// The last error is set here for a bad type and for an owner that is no window.
int show_message_box(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type) {
  using kernel::to_utf8;
  const auto kind = message_box_kind(type);
  if (!kind) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  if (owner && !IsWindow(owner)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  // A child control may be passed as owner; its top-level window is the one to disable while the
  // box is up.
  owner = top_level_of(owner);
  ensure_control_classes();
  kernel::Device& device = kernel::current_device();

  MessageBoxRequest request;
  request.text = kernel::from_wide(text);
  request.caption = caption ? kernel::from_wide(caption) : u"Error";
  request.type = type;
  request.kind = *kind;
  // The text must be in the request before this call, because the callback measures it as soon as
  // the layout knows the width. The callback is used during the call, so capturing by reference is
  // enough.
  request.layout =
      layout_message_box({device.windows().work_area(), kind->icon != MessageBoxIcon::None,
                          static_cast<int>(kind->buttons.size()), [&](int width) {
                            return static_text_height(request.text, width, kTextStyle);
                          }});

  const std::string pid = std::to_string(GetCurrentProcessId());
  device.trace().record("msgbox.show", {{"text", to_utf8(request.text)},
                                        {"caption", to_utf8(request.caption)},
                                        {"type", hex(type)},
                                        {"pid", pid},
                                        {"owner_pid", process_of(owner)}});

  DialogSpec spec;
  spec.owner = owner;
  spec.title = request.caption;
  const RECT& r = request.layout.window;
  spec.x = r.left;
  spec.y = r.top;
  spec.width = r.right - r.left;
  spec.height = r.bottom - r.top;
  spec.style = WS_POPUP | WS_BORDER;
  spec.ex_style = (type & MB_TOPMOST) ? static_cast<DWORD>(WS_EX_TOPMOST) : 0u;
  spec.procedure = message_box_procedure;
  // Passes the address of the local request; it comes back as the lparam of WM_INITDIALOG.
  spec.init_param = reinterpret_cast<LPARAM>(&request);
  // The levers recognise a message box by this kind and read its type from the value stored with
  // it.
  spec.kind = DialogKind::MessageBox;
  spec.kind_value = static_cast<LONG_PTR>(type);
  HWND box = create_dialog_window(spec);
  if (!box) return 0;

  const ModalOutcome outcome = run_modal(box, owner);
  // No button was chosen: either the thread is quitting or something else destroyed the box. The
  // trace gets "msgbox.ended" in place of "msgbox.answer".
  if (outcome.quit || outcome.vanished) {
    device.trace().record("msgbox.ended", {{"text", to_utf8(request.text)},
                                           {"caption", to_utf8(request.caption)},
                                           {"reason", outcome.quit ? "quit" : "destroyed"},
                                           {"pid", pid}});
    return 0;
  }
  const int answer = static_cast<int>(outcome.result);
  device.trace().record("msgbox.answer", {{"text", to_utf8(request.text)},
                                          {"caption", to_utf8(request.caption)},
                                          {"answer", to_utf8(button_word(answer))},
                                          {"pid", pid}});
  return answer;
}

}  // namespace

}  // namespace ppc::controls

int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type) {
  return ppc::controls::show_message_box(owner, text, caption, type);
}
