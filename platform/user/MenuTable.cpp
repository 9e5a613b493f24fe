/*
 * Owns the menu records and finds them by handle. Handles come from a counter that only grows, so
 * a stale one is not reused for a newer menu. Destroying follows submenus, whereas the end of a
 * process erases its records by process id alone.
 */
#include "user/MenuTable.h"

namespace ppc::user {

MenuRecord& MenuTable::create(bool popup, DWORD process_id) {
  auto record = std::make_unique<MenuRecord>();
  next_ += 4;
  record->handle = reinterpret_cast<HMENU>(next_);
  record->popup = popup;
  record->process_id = process_id;
  // The record lives on the heap, so this reference stays valid while the map changes.
  MenuRecord& ref = *record;
  menus_.emplace(ref.handle, std::move(record));
  return ref;
}

MenuRecord* MenuTable::find(HMENU menu) {
  auto it = menus_.find(menu);
  return it == menus_.end() ? nullptr : it->second.get();
}

const MenuRecord* MenuTable::find(HMENU menu) const {
  auto it = menus_.find(menu);
  return it == menus_.end() ? nullptr : it->second.get();
}

bool MenuTable::destroy(HMENU menu) {
  auto it = menus_.find(menu);
  if (it == menus_.end()) return false;
  // The record leaves the map before its submenus are destroyed, so menus that contain each other
  // cannot recurse forever.
  std::unique_ptr<MenuRecord> record = std::move(it->second);
  menus_.erase(it);
  for (const MenuItemRecord& item : record->items)
    if (item.submenu) destroy(item.submenu);
  return true;
}

void MenuTable::process_ended(DWORD process_id) {
  for (auto it = menus_.begin(); it != menus_.end();) {
    if (it->second->process_id == process_id) {
      it = menus_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace ppc::user
