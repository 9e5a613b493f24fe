// The pages of the control panel's main applet (cplmain.cpl) and the command line that names
// one: "cplmain.cpl,PAGE[,TAB]" (the applet may be given with its folder, \Windows\cplmain.cpl;
// blanks around the parts are ignored). An empty command line, or the applet alone, opens the
// Settings page itself.
//
// Page numbers follow the handset's applet: 1 Password, 2 Owner Information, 3 Power, 4 Memory,
// 5 About, 6 Backlight, 7 Screen, 8 Input, 9 Sounds & Notifications, 10 Remove Programs,
// 11 Menus, 12 Buttons, 13 Today, 15 Beam, 16 Clock & Alarms, 17 Network Adapters,
// 18 Regional Settings, 19 Connections, 20 Phone. Any other page number opens a page titled
// "Settings".
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace ppc::apps {

inline constexpr int kClockPage = 16;
inline constexpr char16_t kSettingsTitle[] = u"Settings";

struct ControlPanelRequest {
  std::optional<int> page;  // null: the Settings page itself
  int tab = 0;              // the page's tab shown first
};

// Null when the command line names another applet or is not of that form.
std::optional<ControlPanelRequest> parse_control_panel_command_line(std::u16string_view text);

// The page's title: its name on the handset, or "Settings" for a number it does not have.
std::u16string_view control_panel_page_title(int page);

}  // namespace ppc::apps
