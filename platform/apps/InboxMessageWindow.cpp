/*
 * Shows one message in a dialog that is reused while it exists. show_message_window looks for a
 * dialog with the Inbox's title and a sender control, builds one if there is none, then fills in
 * both texts and brings it to the front. The dialog keeps no record of which message it shows; its
 * state is just the text in its controls. Button presses reach message_procedure as WM_COMMAND,
 * and the "Menu" button runs a popup whose choice is sent back through the same route.
 */
#include "apps/InboxMessageWindow.h"

#include <algorithm>
#include <string>

#include "apps/AppSupport.h"
#include "apps/Inbox.h"
#include "controls/DialogWindow.h"
#include "ppc/controls.h"
#include "ppc/dialogbox.h"
#include "ppc/menus.h"
#include "ppc/shell.h"

namespace ppc::apps {

namespace {

constexpr int kMargin = 6;
constexpr int kLabelWidth = 40;
constexpr int kLineHeight = 18;
constexpr int kBarHeight = 24;
constexpr int kBarButtonWidth = 60;

// The message window's bar just above the shell's menu bar: "Reply" and "Menu", as the
// messaging program's menu bar shows them.
int bar_top(HWND window) {
  RECT rect{};
  GetWindowRect(window, &rect);
  const int menu_bar_top = GetSystemMetrics(SM_CYSCREEN) - 26;
  // The smaller of the two bottoms keeps the bar clear of the menu bar, and subtracting rect.top
  // turns a screen position into one within the window. On a screen 320 high, a window from 26 to
  // 320 gives 294 - 26 - 24 = 244.
  return std::min<int>(rect.bottom, menu_bar_top) - rect.top - kBarHeight;
}

void create_message_menu_bar(HWND window) {
  RECT client{};
  GetClientRect(window, &client);
  const int top = bar_top(window);
  CreateWindowExW(0, u"Button", u"Reply", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 0, top,
                  kBarButtonWidth, kBarHeight, window,
                  reinterpret_cast<HMENU>(static_cast<std::intptr_t>(kInboxCommandReply)), nullptr,
                  nullptr);
  CreateWindowExW(0, u"Button", u"Menu", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON,
                  client.right - kBarButtonWidth, top, kBarButtonWidth, kBarHeight, window,
                  reinterpret_cast<HMENU>(static_cast<std::intptr_t>(kInboxCommandMenu)), nullptr,
                  nullptr);
}

// Other dialogs may carry the same title, so the sender control is what identifies a message
// window.
HWND find_message_window(HWND inbox) {
  WCHAR title[64] = {};
  GetWindowTextW(inbox, title, 64);
  for (HWND w = FindWindowW(u"Dialog", title); w; w = nullptr)
    if (GetDlgItem(w, kInboxSenderControl)) return w;
  return nullptr;
}

// The "Menu" popup: the message window hears of it first and may add its own items; the choice
// comes back to it as a command.
void run_message_menu(HWND window) {
  HMENU popup = CreatePopupMenu();
  if (!popup) return;
  AppendMenuW(popup, MF_STRING, kInboxCommandDelete, u"Delete");
  AppendMenuW(popup, MF_STRING, kInboxCommandMarkUnread, u"Mark as Unread");
  // SendMessageW returns only after the window has handled the message, so items added to the
  // popup by then are in place before it is shown.
  SendMessageW(window, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(popup),
               MAKELPARAM(kInboxMenuPopupId, 0));
  RECT rect{};
  GetWindowRect(window, &rect);
  // TPM_RETURNCMD makes the call return the chosen command instead of posting it, or 0 if the menu
  // is dismissed, in which case nothing is sent.
  const UINT command =
      static_cast<UINT>(TrackPopupMenuEx(popup, TPM_RETURNCMD | TPM_RIGHTALIGN | TPM_BOTTOMALIGN,
                                         rect.right - 2, rect.bottom - 2, window, nullptr));
  // The choice is already held as a plain number, so the popup can be destroyed before the
  // command, which may close the window, is sent.
  DestroyMenu(popup);
  if (command) SendMessageW(window, WM_COMMAND, command, 0);
}

INT_PTR message_procedure(HWND window, UINT message, WPARAM wparam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG: return TRUE;
    case WM_COMMAND:
      switch (LOWORD(wparam)) {
        case kInboxCommandMenu: run_message_menu(window); return TRUE;
        case kInboxCommandReply: trace("inbox.reply", {}); return TRUE;
        case kInboxCommandDelete:
        case kInboxCommandMarkUnread:
        case IDOK:
        case IDCANCEL: controls::destroy_dialog(window); return TRUE;
        default: return FALSE;
      }
    default: return FALSE;
  }
}

HWND create_message_window(HWND inbox) {
  WCHAR title[64] = {};
  GetWindowTextW(inbox, title, 64);
  controls::DialogSpec spec;
  // The dialog must take over the Inbox's own title, because find_message_window searches by it
  // when the next message is opened.
  spec.title = title;
  spec.style = WS_POPUP | WS_VISIBLE;
  spec.procedure = message_procedure;
  HWND window = controls::create_dialog_window(spec);
  if (!window) return nullptr;
  RECT client{};
  GetClientRect(window, &client);
  const int width = client.right - client.left;
  CreateWindowExW(0, u"Static", u"From:", WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX, kMargin,
                  kMargin, kLabelWidth, kLineHeight, window, nullptr, nullptr, nullptr);
  CreateWindowExW(0, u"Static", u"", WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX,
                  kMargin + kLabelWidth, kMargin, width - 2 * kMargin - kLabelWidth, kLineHeight,
                  window, reinterpret_cast<HMENU>(static_cast<std::intptr_t>(kInboxSenderControl)),
                  nullptr, nullptr);
  // With the bar at 244, the text starts at 6 + 18 + 8 = 32 and is 244 - 18 - 8 - 12 = 206 high.
  // It ends at 238, one margin above the bar.
  CreateWindowExW(0, u"Static", u"", WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX, kMargin,
                  kMargin + kLineHeight + 8, width - 2 * kMargin,
                  bar_top(window) - kLineHeight - 8 - 2 * kMargin, window,
                  reinterpret_cast<HMENU>(static_cast<std::intptr_t>(kInboxBodyControl)), nullptr,
                  nullptr);
  create_message_menu_bar(window);
  SHDoneButton(window, SHDB_SHOW);
  return window;
}

}  // namespace

void show_message_window(HWND inbox, const pim::TextMessage& message) {
  HWND window = find_message_window(inbox);
  if (!window) window = create_message_window(inbox);
  if (!window) return;
  // Both controls are set on each call, so a reused window keeps nothing of the previous message.
  SetDlgItemTextW(window, kInboxSenderControl, message.sender.c_str());
  SetDlgItemTextW(window, kInboxBodyControl, message.body.c_str());
  SetForegroundWindow(window);
}

}  // namespace ppc::apps
