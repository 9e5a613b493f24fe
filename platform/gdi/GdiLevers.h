// The driver's side of the screen's pixels: its size and a copy of the framebuffer as it is now
// (shell/ScreenLevers.h has the screenshot that lets the device finish painting first). Safe to
// call from any host thread.
#pragma once

#include "gdi/Rect.h"
#include "gdi/Surface.h"

namespace ppc::kernel {
class Device;
}

namespace ppc::gdi {

Size screen_size(kernel::Device& device);
Surface screen_now(kernel::Device& device);

}  // namespace ppc::gdi
