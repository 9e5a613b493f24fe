// The Today screen ("DesktopExplorerWindow", title "Desktop"): the window between the two bars
// that the handset shows after boot, in the foreground. It paints the theme's background; the
// Today items of plug-ins come later. It cannot be closed from outside (a WM_CLOSE is ignored),
// as the desktop of the handset cannot.
#pragma once

#include "ppc/user.h"
#include "shell/Shell.h"

namespace ppc::shell {

bool register_today_class();
// Creates the Today screen on the calling thread and brings it to the foreground.
HWND create_today_screen(Shell& shell);

}  // namespace ppc::shell
