// The menu functions of ppc/menus.h over the device's menu table (user/MenuTable.h). Each takes
// the kernel lock through UserCall and never runs a program's code.
#include <algorithm>

#include "kernel/Text.h"
#include "ppc/menus.h"
#include "res/MenuTemplate.h"
#include "user/UserCall.h"

using ppc::user::MenuItemRecord;
using ppc::user::MenuRecord;
using ppc::user::UserCall;

namespace {

// State bits kept in an item's flags. MF_BYPOSITION isn't among them, as it just tells how to look
// an item up.
constexpr UINT kStateBits = MF_GRAYED | MF_DISABLED | MF_CHECKED;

// On an unknown handle the error is already set, so callers just return their own failure value.
MenuRecord* menu_of(UserCall& call, HMENU menu) {
  MenuRecord* record = call.wm.menus().find(menu);
  if (!record) call.fail(ERROR_INVALID_MENU_HANDLE);
  return record;
}

// A null menu means nothing was found. Otherwise it's the menu that holds the item, perhaps a
// nested pop-up, and the index holds until that menu's items change.
struct ItemAt {
  MenuRecord* menu = nullptr;
  std::size_t index = 0;
};

// The item `item` names: a position, or a command id searched depth first through pop-ups.
ItemAt find_item(UserCall& call, MenuRecord& menu, UINT item, UINT flags, int depth = 0) {
  // A position counts in the given menu alone; pop-ups are searched just for command ids.
  if (flags & MF_BYPOSITION) {
    if (item < menu.items.size()) return {&menu, item};
    return {};
  }
  // Nothing in make_item stops a menu from being put inside itself, so this limit ends the
  // recursion. The given menu is depth 0, which allows 17 levels.
  if (depth > 16) return {};
  for (std::size_t i = 0; i < menu.items.size(); ++i) {
    const MenuItemRecord& entry = menu.items[i];
    // A pop-up entry never matches by id and has to be named by position. With duplicate ids the
    // first in depth-first order wins.
    if (!(entry.flags & MF_POPUP) && entry.id == item) return {&menu, i};
    if (entry.submenu) {
      if (MenuRecord* sub = call.wm.menus().find(entry.submenu)) {
        ItemAt found = find_item(call, *sub, item, flags, depth + 1);
        if (found.menu) return found;
      }
    }
  }
  return {};
}

// The meaning of id depends on flags: a menu handle with MF_POPUP, otherwise a command id cut to
// 16 bits, so 0x12345 becomes 0x2345. It fills the record without touching a menu, so a failure
// leaves the menu as it was.
bool make_item(UserCall& call, UINT flags, UINT_PTR id, LPCWSTR text, MenuItemRecord& out) {
  out.flags = flags & (kStateBits | MF_POPUP | MF_SEPARATOR | MF_MENUBREAK | MF_MENUBARBREAK);
  if (flags & MF_POPUP) {
    out.submenu = reinterpret_cast<HMENU>(id);
    if (!call.wm.menus().find(out.submenu)) {
      call.fail(ERROR_INVALID_MENU_HANDLE);
      return false;
    }
  } else if (!(flags & MF_SEPARATOR)) {
    out.id = static_cast<UINT>(id & 0xFFFF);
  }
  if (!(flags & MF_SEPARATOR) && text) out.text = ppc::kernel::from_wide(text);
  return true;
}

// Makes one menu per level and calls itself for children, so a pop-up exists before the entry that
// holds its handle is added.
HMENU build(UserCall& call, const std::vector<ppc::res::MenuItem>& items, bool popup,
            DWORD process) {
  MenuRecord& menu = call.wm.menus().create(popup, process);
  const HMENU handle = menu.handle;
  for (const ppc::res::MenuItem& item : items) {
    MenuItemRecord entry;
    // MF_SEPARATOR is left out of the mask because is_separator() decides it below.
    entry.flags = item.flags & (kStateBits | MF_POPUP | MF_MENUBREAK | MF_MENUBARBREAK);
    entry.text = item.text;
    if (item.is_popup()) {
      entry.submenu = build(call, item.children, true, process);
    } else if (item.is_separator()) {
      entry.flags |= MF_SEPARATOR;
      entry.text.clear();
    } else {
      entry.id = item.id;
    }
    // Building the pop-up added to the table; the record itself stays where it is.
    call.wm.menus().find(handle)->items.push_back(std::move(entry));
  }
  return handle;
}

// The bits argument limits what may change. For an item with flags 0x9 (checked and grey), bits
// 0x3 and flags 0 return the old 0x1 and leave 0x8, so the check mark survives. A missing menu or
// item gives -1.
UINT change_state(HMENU menu, UINT item, UINT flags, UINT bits) {
  UserCall call;
  MenuRecord* record = menu_of(call, menu);
  if (!record) return static_cast<UINT>(-1);
  ItemAt at = find_item(call, *record, item, flags);
  if (!at.menu) return static_cast<UINT>(-1);
  MenuItemRecord& entry = at.menu->items[at.index];
  const UINT before = entry.flags & bits;
  entry.flags = (entry.flags & ~bits) | (flags & bits);
  return before;
}

}  // namespace

HMENU CreateMenu() {
  UserCall call;
  return call.wm.menus().create(false, call.process().id()).handle;
}

HMENU CreatePopupMenu() {
  UserCall call;
  return call.wm.menus().create(true, call.process().id()).handle;
}

BOOL DestroyMenu(HMENU menu) {
  UserCall call;
  if (!call.wm.menus().destroy(menu)) {
    call.fail(ERROR_INVALID_MENU_HANDLE);
    return FALSE;
  }
  return TRUE;
}

BOOL IsMenu(HMENU menu) {
  UserCall call;
  return call.wm.menus().find(menu) ? TRUE : FALSE;
}

HMENU LoadMenuW(HINSTANCE instance, LPCWSTR name) {
  // The resource is found and parsed before UserCall takes the kernel lock; from there on the lock
  // is needed for the trace, the error and the menu table.
  HRSRC found = FindResourceW(instance, name, RT_MENU);
  if (!found) return nullptr;
  const auto* data = static_cast<const std::uint8_t*>(LockResource(LoadResource(instance, found)));
  if (!data) return nullptr;
  std::string error;
  const auto parsed =
      ppc::res::parse_menu_template({data, SizeofResource(instance, found)}, &error);
  UserCall call;
  if (!parsed) {
    call.device.trace().record("menu.bad_template", {{"error", error}});
    call.fail(ERROR_RESOURCE_DATA_NOT_FOUND);
    return nullptr;
  }
  return build(call, parsed->items, false, call.process().id());
}

HMENU GetSubMenu(HMENU menu, int position) {
  UserCall call;
  MenuRecord* record = menu_of(call, menu);
  if (!record || position < 0 || static_cast<std::size_t>(position) >= record->items.size())
    return nullptr;
  return record->items[static_cast<std::size_t>(position)].submenu;
}

int GetMenuItemCount(HMENU menu) {
  UserCall call;
  MenuRecord* record = menu_of(call, menu);
  return record ? static_cast<int>(record->items.size()) : -1;
}

UINT GetMenuItemID(HMENU menu, int position) {
  UserCall call;
  MenuRecord* record = menu_of(call, menu);
  if (!record || position < 0 || static_cast<std::size_t>(position) >= record->items.size())
    return static_cast<UINT>(-1);
  const MenuItemRecord& entry = record->items[static_cast<std::size_t>(position)];
  // A pop-up has no command id, so it gives the same -1 as a bad menu or position.
  return entry.submenu ? static_cast<UINT>(-1) : entry.id;
}

int GetMenuStringW(HMENU menu, UINT item, LPWSTR text, int max, UINT flags) {
  UserCall call;
  MenuRecord* record = menu_of(call, menu);
  if (!record) return 0;
  ItemAt at = find_item(call, *record, item, flags);
  if (!at.menu) return 0;
  const std::u16string& value = at.menu->items[at.index].text;
  // Without a usable buffer the full length is returned, so a caller can ask for the size first.
  if (!text || max <= 0) return static_cast<int>(value.size());
  // One place is kept for the terminator, which the result doesn't count: "Open" with max 3 copies
  // "Op" and returns 2.
  const std::size_t count = std::min<std::size_t>(value.size(), static_cast<std::size_t>(max - 1));
  value.copy(text, count);
  text[count] = u'\0';
  return static_cast<int>(count);
}

// The new item goes in front of the one found, which by command id may sit in a nested pop-up
// instead of the given menu. The record is made first, so a bad pop-up handle fails before
// anything moves.
BOOL InsertMenuW(HMENU menu, UINT item, UINT flags, UINT_PTR id, LPCWSTR text) {
  UserCall call;
  MenuRecord* record = menu_of(call, menu);
  if (!record) return FALSE;
  MenuItemRecord entry;
  if (!make_item(call, flags, id, text, entry)) return FALSE;
  // An item that names nothing puts the new one at the end, as the platform does.
  MenuRecord* target = record;
  std::size_t index = record->items.size();
  // AppendMenuW passes -1 to skip the search and keep the index at the end.
  if (item != static_cast<UINT>(-1)) {
    ItemAt at = find_item(call, *record, item, flags);
    if (at.menu) {
      target = at.menu;
      index = at.index;
    }
  }
  target->items.insert(target->items.begin() + static_cast<std::ptrdiff_t>(index),
                       std::move(entry));
  return TRUE;
}

BOOL AppendMenuW(HMENU menu, UINT flags, UINT_PTR id, LPCWSTR text) {
  return InsertMenuW(menu, static_cast<UINT>(-1), flags | MF_BYPOSITION, id, text);
}

namespace {

BOOL remove_item(HMENU menu, UINT item, UINT flags, bool destroy_popup) {
  UserCall call;
  MenuRecord* record = menu_of(call, menu);
  if (!record) return FALSE;
  ItemAt at = find_item(call, *record, item, flags);
  if (!at.menu) return FALSE;
  // Read before the erase, which destroys the entry and its handle with it.
  const HMENU submenu = at.menu->items[at.index].submenu;
  at.menu->items.erase(at.menu->items.begin() + static_cast<std::ptrdiff_t>(at.index));
  if (destroy_popup && submenu) call.wm.menus().destroy(submenu);
  return TRUE;
}

}  // namespace

// Also destroys the pop-up the item opened, unlike RemoveMenu, which leaves it in the menu table
// so its handle can be used again.
BOOL DeleteMenu(HMENU menu, UINT item, UINT flags) { return remove_item(menu, item, flags, true); }

BOOL RemoveMenu(HMENU menu, UINT item, UINT flags) { return remove_item(menu, item, flags, false); }

// Sets both bits from flags, so passing neither enables the item. The result is the earlier state.
UINT EnableMenuItem(HMENU menu, UINT item, UINT flags) {
  return change_state(menu, item, flags, MF_GRAYED | MF_DISABLED);
}

DWORD CheckMenuItem(HMENU menu, UINT item, UINT flags) {
  return change_state(menu, item, flags, MF_CHECKED);
}

UINT GetMenuState(HMENU menu, UINT item, UINT flags) {
  UserCall call;
  MenuRecord* record = menu_of(call, menu);
  if (!record) return static_cast<UINT>(-1);
  ItemAt at = find_item(call, *record, item, flags);
  if (!at.menu) return static_cast<UINT>(-1);
  const MenuItemRecord& entry = at.menu->items[at.index];
  // The menu break bits are stored with the item but not reported here.
  return entry.flags & (kStateBits | MF_POPUP | MF_SEPARATOR);
}
