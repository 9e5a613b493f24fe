/*
 * Lists the received messages in a main window and passes a chosen one to the message window. The
 * window's state lives in run_inbox's stack frame and is reached through GWL_USERDATA; it holds a
 * copy of the messages that changes only on reload or when a message is opened. Taps and
 * kInboxOpen both end in open_message with an index into that copy, so an index means whatever row
 * stood there at the last reload.
 */
#include "apps/Inbox.h"

#include <string>
#include <vector>

#include "apps/AppSupport.h"
#include "apps/InboxMessageWindow.h"
#include "apps/ProgramMains.h"
#include "kernel/Text.h"
#include "pim/Messages.h"

namespace ppc::apps {

namespace {

constexpr int kRowHeight = 32;
constexpr int kHeaderHeight = 20;

// The main window's state: the messages as last read, newest first.
struct InboxState {
  std::vector<pim::TextMessage> messages;
};

InboxState* state_of(HWND window) {
  return reinterpret_cast<InboxState*>(GetWindowLongW(window, GWL_USERDATA));
}

void reload(HWND window) {
  // The pointer is null for messages that arrive before WM_CREATE has stored it, so users of the
  // state check it first.
  if (auto* state = state_of(window)) state->messages = pim::received_messages();
  InvalidateRect(window, nullptr, TRUE);
}

void open_message(HWND window, std::size_t index) {
  auto* state = state_of(window);
  // The index comes from a tap below the last row or from another sender's wParam, so it may lie
  // past the end and is then ignored.
  if (!state || index >= state->messages.size()) return;
  pim::TextMessage& message = state->messages[index];
  // The store and the copy here are both updated, so the bullet goes away at the next paint
  // without reading the whole list again.
  if (message.unread) {
    pim::mark_message_read(message.id);
    message.unread = false;
    InvalidateRect(window, nullptr, TRUE);
  }
  trace("inbox.open",
        {{"sender", kernel::to_utf8(message.sender)}, {"index", std::to_string(index)}});
  show_message_window(window, message);
}

void paint(HWND window, HDC dc) {
  RECT client{};
  GetClientRect(window, &client);
  const auto* state = state_of(window);
  SetBkMode(dc, TRANSPARENT);
  const std::size_t count = state ? state->messages.size() : 0;
  std::u16string header = u"Text Messages (" + kernel::to_utf16(std::to_string(count)) + u")";
  RECT top{client.left + 6, client.top, client.right - 6, client.top + kHeaderHeight};
  DrawTextW(dc, header.c_str(), -1, &top, DT_LEFT | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
  MoveToEx(dc, client.left, client.top + kHeaderHeight - 1, nullptr);
  LineTo(dc, client.right, client.top + kHeaderHeight - 1);
  if (!count) {
    RECT empty{client.left + 6, client.top + kHeaderHeight + 4, client.right - 6,
               client.top + kHeaderHeight + 24};
    DrawTextW(dc, u"No messages.", -1, &empty, DT_LEFT | DT_SINGLELINE | DT_NOPREFIX);
    return;
  }
  int y = client.top + kHeaderHeight;
  for (const auto& message : state->messages) {
    // Rows that would start below the client area are not drawn; the list does not scroll.
    if (y >= client.bottom) break;
    RECT sender{client.left + 6, y + 1, client.right - 6, y + 16};
    std::u16string first = message.unread ? u"\u2022 " + message.sender : message.sender;
    DrawTextW(dc, first.c_str(), -1, &sender,
              DT_LEFT | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
    RECT body{client.left + 14, y + 16, client.right - 6, y + kRowHeight - 1};
    DrawTextW(dc, message.body.c_str(), -1, &body,
              DT_LEFT | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
    y += kRowHeight;
    MoveToEx(dc, client.left, y - 1, nullptr);
    LineTo(dc, client.right, y - 1);
  }
}

LRESULT inbox_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_CREATE: {
      const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lparam);
      // The state pointer must be stored before reload, which finds the state through it and would
      // otherwise leave the list empty.
      SetWindowLongW(window, GWL_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
      reload(window);
      return 0;
    }
    case kInboxReload: reload(window); return 0;
    case kInboxOpen: open_message(window, static_cast<std::size_t>(wparam)); return 0;
    case WM_LBUTTONUP: {
      // A tap at y = 90 gives 70, and 70 / 32 = 2, the third message. Header taps are negative
      // here and must be dropped before dividing, since -5 / 32 rounds to 0 and would open the
      // first message.
      const int y = GET_Y_LPARAM(lparam) - kHeaderHeight;
      if (y >= 0) open_message(window, static_cast<std::size_t>(y / kRowHeight));
      return 0;
    }
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(window, &ps);
      if (dc) paint(window, dc);
      EndPaint(window, &ps);
      return 0;
    }
    case WM_DESTROY: PostQuitMessage(0); return 0;
    default: return DefWindowProcW(window, message, wparam, lparam);
  }
}

}  // namespace

DWORD run_inbox(const std::u16string&) {
  SingleInstance instance(u"PpcProgram:Inbox");
  if (instance.another_runs()) {
    bring_to_front(wait_for_window(kInboxClass, nullptr));
    return 0;
  }
  if (!register_program_class(kInboxClass, inbox_procedure)) return 1;
  // The window keeps a pointer to this local, which stays valid because the message loop runs
  // inside the same function.
  InboxState state;
  if (!create_main_window(kInboxClass, kInboxTitle, &state)) return 1;
  return run_message_loop();
}

}  // namespace ppc::apps
