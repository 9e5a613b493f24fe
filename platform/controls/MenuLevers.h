// The driver's levers on pop-up menus (tests, scenario scripts, the simulator's screen): which
// menus are open with their items, and choosing one the way a tap does. Both take the kernel
// lock and read only the window tree and the menu table, never a program's memory.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "ppc/user.h"

namespace ppc::kernel {
class Device;
}

namespace ppc::controls {

struct MenuItemInfo {
  std::u16string text;  // as the program gave it ("&" mnemonics and "\t" accelerators kept)
  UINT id = 0;
  bool enabled = true;
  bool checked = false;
  bool separator = false;
  bool popup = false;
  RECT rect{};  // screen coordinates
};

struct PopupMenuInfo {
  HWND window = nullptr;
  DWORD process_id = 0;
  RECT rect{};
  int highlighted = -1;
  std::vector<MenuItemInfo> items;
};

// Every open pop-up menu, the most recently opened (a sub-menu) first.
std::vector<PopupMenuInfo> open_popup_menus(kernel::Device& device);

// The text an item is chosen by: its label before any "\t", without the "&" of mnemonics
// ("&&" stays one "&").
std::u16string menu_item_label(std::u16string_view text);

// Taps the item of an open pop-up menu whose label is `text` (ignoring case): the stylus goes
// down and up at its centre. A sub-menu item opens its sub-menu. The menu acts once its thread
// runs. False with `error` set when no menu is open, no item has that label (the error lists
// the labels), or the item is greyed or a separator.
bool choose_menu_item(kernel::Device& device, std::u16string_view text,
                      std::string* error = nullptr);

}  // namespace ppc::controls
