// The Today screen ("DesktopExplorerWindow", title "Desktop"): the window between the two bars
// that the handset shows after boot, in the foreground. It paints the theme's background and
// hosts the Today items (shell/TodayHost.h). It cannot be closed from outside (a WM_CLOSE is
// ignored), as the desktop of the handset cannot.
#pragma once

#include "ppc/user.h"
#include "shell/Shell.h"

namespace ppc::shell {

// Posted to the Today screen: unload every item and load the registered ones again (the Today
// settings page after a change, the "today reload" lever).
inline constexpr UINT kTodayReloadMessage = WM_APP + 0x140;

class TodayHost;

bool register_today_class();
// Creates the Today screen on the calling thread for `host` (which outlives the window: it
// belongs to the Today program's thread), loads its items and brings it to the foreground.
HWND create_today_screen(TodayHost& host);

}  // namespace ppc::shell
