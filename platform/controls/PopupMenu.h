// The pop-up menu window ("#32768") and the loop that runs it (TrackPopupMenuEx). A pop-up
// window shows one menu: its extra bytes hold the menu, the highlighted item and the pop-up it
// was opened from, so the driver side (MenuLevers.h) can read what is open under the kernel
// lock. Items are laid out top to bottom in fixed heights, so where an item is drawn follows
// from the kinds of the items before it.
#pragma once

#include <vector>

#include "ppc/menus.h"
#include "user/MenuTable.h"

namespace ppc::controls {

inline constexpr char16_t kPopupMenuClass[] = u"#32768";

enum PopupSlot : int {
  kPopupMenuSlot = 0,       // the HMENU shown
  kPopupHighlightSlot = 4,  // the highlighted item + 1; 0: none
  kPopupParentSlot = 8,     // the pop-up window this one was opened from, or 0
};
inline constexpr int kPopupExtraBytes = 12;

inline constexpr int kMenuItemHeight = 20;
inline constexpr int kMenuSeparatorHeight = 7;
inline constexpr int kMenuPadding = 2;     // above the first and below the last item
inline constexpr int kMenuTextLeft = 18;   // room for the check mark
inline constexpr int kMenuTextRight = 18;  // room for a pop-up's arrow

// The item's top and bottom in the pop-up's client coordinates.
struct ItemSpan {
  int top = 0;
  int bottom = 0;
};
std::vector<ItemSpan> menu_item_spans(const std::vector<user::MenuItemRecord>& items);

bool is_selectable(const user::MenuItemRecord& item);

LRESULT popup_menu_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

// TrackPopupMenuEx's work; see ppc/menus.h. Returns the chosen command, 0 for none, or -1 when
// the menu could not be shown.
int track_popup_menu(HMENU menu, UINT flags, int x, int y, HWND owner);

}  // namespace ppc::controls
