// The device's menus: what an HMENU names. A menu is a list of items (commands, separators and
// pop-ups, which name another menu) and belongs to the process that made it; the menus of a
// process go when it ends. Guarded by the kernel lock. The menu functions are in
// controls/MenuApi.cpp, the pop-up window that shows a menu in controls/PopupMenu.cpp.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ppc/user.h"

namespace ppc::user {

struct MenuItemRecord {
  UINT flags = 0;  // MF_ state and kind bits as stored (MF_GRAYED, MF_CHECKED, MF_POPUP, ...)
  UINT id = 0;     // the command id; 0 for separators and pop-ups
  HMENU submenu = nullptr;
  std::u16string text;
};

struct MenuRecord {
  HMENU handle = nullptr;
  bool popup = false;  // CreatePopupMenu (or a template's pop-up), not a bar
  DWORD process_id = 0;
  std::vector<MenuItemRecord> items;
};

class MenuTable {
 public:
  MenuRecord& create(bool popup, DWORD process_id);
  MenuRecord* find(HMENU menu);
  const MenuRecord* find(HMENU menu) const;
  // Destroys the menu and, through its pop-up items, every menu under it.
  bool destroy(HMENU menu);
  void process_ended(DWORD process_id);
  std::size_t size() const { return menus_.size(); }

 private:
  std::map<HMENU, std::unique_ptr<MenuRecord>> menus_;
  std::uintptr_t next_ = 0x1000;
};

}  // namespace ppc::user
