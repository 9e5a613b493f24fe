// The Start menu: a tap on the Start flag opens it below the navigation bar, and a tap on
// Start again (or anywhere outside it) closes it. It lists "Today", then the shortcut files of
// \Windows\Start Menu by name (without ".lnk"), then that folder's folders ("Programs" first).
// A tap on a shortcut starts it as the shell does (ShellExecuteEx) and closes the menu, a tap
// on a folder shows that folder's shortcuts and folders in its place, and "Today" brings the
// Today screen to the front.
//
// The menu is a top-level window of the class "StartMenu" whose rows are child windows of the
// class "StartMenuItem", each with the entry's name as its text and control id 100 + its row,
// so that the readable UI tree shows them and `tap control` reaches them.
#pragma once

#include <string>
#include <vector>

#include "ppc/user.h"

namespace ppc::shell {

inline constexpr char16_t kStartMenuClass[] = u"StartMenu";
inline constexpr char16_t kStartMenuItemClass[] = u"StartMenuItem";
inline constexpr char16_t kStartMenuFolder[] = u"\\Windows\\Start Menu";
inline constexpr int kStartMenuFirstId = 100;

struct StartMenuEntry {
  enum class Kind { Today, Shortcut, Folder };
  Kind kind = Kind::Shortcut;
  std::u16string name;  // what the row shows
  std::u16string path;  // the shortcut file or folder
};

// The entries of the menu for `folder` (the Start Menu folder gets "Today" first). Runs on a
// simulated thread: it lists the folder through the file functions.
std::vector<StartMenuEntry> start_menu_entries(const std::u16string& folder);

// Opens the menu on the calling thread (the navigation bar's), or closes it when it is open.
// Returns the menu's window, null when it was closed.
HWND toggle_start_menu();

}  // namespace ppc::shell
