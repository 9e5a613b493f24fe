// The navigation bar's volume popup: a small top-level "Dialog" below the volume icon whose first
// child is a "Worker" window holding the inner "Dialog" with the popup's two commands, 522
// (vibrate) and 523 (off). Each command puts the device into vibrate or silent mode the way the
// platform does (the ringtone value becomes "*vibrate*" or "*none*"), tells every top-level
// window the settings changed, and closes the popup. A tap elsewhere (the popup losing
// activation) closes it too.
#pragma once

#include "ppc/user.h"

namespace ppc::shell {

inline constexpr WORD kVolumeVibrateCommand = 522;
inline constexpr WORD kVolumeOffCommand = 523;

// Opens the popup on the calling thread (the navigation bar's), or brings an open one to the
// front. Returns the popup's top-level window.
HWND open_volume_popup(HWND navigation_bar);

}  // namespace ppc::shell
