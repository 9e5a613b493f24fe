/*
 * Forwards requests for the screen's size and a screenshot to the device's Gdi.
 */
#include "gdi/GdiLevers.h"

#include "gdi/Gdi.h"
#include "kernel/Device.h"

namespace ppc::gdi {

Size screen_size(kernel::Device& device) { return device.gdi().screen_size(); }

Surface screen_now(kernel::Device& device) { return device.gdi().screenshot(); }

}  // namespace ppc::gdi
