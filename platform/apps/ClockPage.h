// The Clock & Alarms page of the control panel (cplmain.cpl page 16). Its whole client area is
// the page's tab control, control 40640, with the tabs "Time", "Alarms" and "More" along the
// bottom edge as on the handset: a tap 10 pixels above the bottom selects the tab under it
// (x 10 the Time tab, x 80 the Alarms tab). Every tap the control receives (the stylus down and
// up, or the same two messages sent by a program) is counted and recorded in the trace
// ("app.ctlpnl.tap" with the control id and the point in the control's client coordinates).
// On the Alarms tab a tap on an alarm's line (16 pixels each from y 6: alarms 1 to 3) switches
// it on or off in HKEY_LOCAL_MACHINE\Software\Microsoft\Clock\0 to \2 ("AlarmFlags", bit 0).
#pragma once

#include <optional>

#include "ppc/user.h"

namespace ppc::kernel {
class Device;
}

namespace ppc::apps {

inline constexpr int kClockTabsControl = 40640;
inline constexpr char16_t kClockTabsClass[] = u"ClockPageTabs";
inline constexpr int kClockTabHeight = 22;

enum class ClockTab { Time = 0, Alarms = 1, More = 2 };

// Registers the tab control's class for the calling process.
bool register_clock_tabs_class();
// Creates the tab control over the dialog's client area, showing `first_tab` (0 to 2; other
// values show the Time tab).
HWND create_clock_tabs(HWND dialog, int first_tab);

// The driver's look at the open page: the first top-level "Dialog" holding control 40640.
struct ClockPageState {
  HWND dialog = nullptr;
  HWND control = nullptr;
  int taps = 0;
  ClockTab tab = ClockTab::Time;
};
std::optional<ClockPageState> clock_page_state(kernel::Device& device);

}  // namespace ppc::apps
