// The messaging program ("\Windows\tmail.exe"): its main window "Inbox.MainWnd" lists the
// received text messages, newest first; a tap on one (or the private open message) shows it in a
// message window: a top-level "Dialog" with the main window's title, the sender in control 33085
// and the text below, and a menu bar with "Reply" and "Menu". The "Menu" popup tells the message
// window first (WM_INITMENUPOPUP with 32722 in the low word of lParam, where other programs may
// add their own items) and delivers the chosen command to it as WM_COMMAND.
#pragma once

#include "ppc/user.h"

namespace ppc::apps {

inline constexpr char16_t kInboxClass[] = u"Inbox.MainWnd";
inline constexpr char16_t kInboxTitle[] = u"Inbox";
inline constexpr int kInboxSenderControl = 33085;
inline constexpr int kInboxBodyControl = 33086;
inline constexpr UINT kInboxMenuPopupId = 32722;

// Private messages of the main window: reload the list (a message arrived); open message wParam
// (0: the newest).
inline constexpr UINT kInboxReload = WM_APP + 1;
inline constexpr UINT kInboxOpen = WM_APP + 2;

// The message window's own commands.
enum : UINT {
  kInboxCommandReply = 33100,
  kInboxCommandMenu = 33101,
  kInboxCommandDelete = 33102,
  kInboxCommandMarkUnread = 33103,
};

}  // namespace ppc::apps
