// The Today screen's item registrations under HKLM\Software\Microsoft\Today\Items (see
// ppc/today.h): reading them in their order, and switching one on or off as the Today settings
// page does. These run on a simulated thread (the Today screen's, or the settings page's).
#pragma once

#include <string>
#include <vector>

#include "ppc/types.h"

namespace ppc::shell {

inline constexpr char16_t kTodayItemsKey[] = u"Software\\Microsoft\\Today\\Items";

struct TodayItemRegistration {
  std::u16string name;   // the key name, at most TODAY_MAX_ITEM_NAME - 1 characters
  std::u16string dll;    // "DLL"
  DWORD type = 0;        // "Type"
  bool enabled = false;  // "Enabled"
  bool options = false;  // "Options"
  DWORD order = 0;       // "Order"
  DWORD flags = 0;       // "Flags"
  // Why the registration cannot be used (a name too long for the item record, a library path
  // too long or missing); empty when it can.
  std::string problem;
};

// Every registered item, by "Order" and then by name.
std::vector<TodayItemRegistration> read_today_items();

// Writes "Enabled" of the item; false when the item is not registered.
bool set_today_item_enabled(const std::u16string& name, bool enabled);

}  // namespace ppc::shell
