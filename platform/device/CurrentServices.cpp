// The way from a platform call to its service: through the calling thread's device. Defined
// here, at the top, because only the device layer knows every service; each layer declares
// its own accessor.
#include "fs/FileSystem.h"
#include "gdi/Gdi.h"
#include "hw/Hardware.h"
#include "kernel/Current.h"
#include "kernel/Device.h"
#include "pim/Pim.h"
#include "registry/Registry.h"
#include "telephony/Telephony.h"

namespace ppc::registry {
Registry& current_registry() { return kernel::current_device().registry(); }
}  // namespace ppc::registry
namespace ppc::fs {
FileSystem& current_files() { return kernel::current_device().files(); }
}  // namespace ppc::fs
namespace ppc::gdi {
Gdi& current_gdi() { return kernel::current_device().gdi(); }
}  // namespace ppc::gdi
namespace ppc::hw {
Hardware& current_hardware() { return kernel::current_device().hardware(); }
}  // namespace ppc::hw
namespace ppc::pim {
PimStore& current_pim() { return kernel::current_device().pim(); }
}  // namespace ppc::pim
namespace ppc::telephony {
Telephony& current_telephony() { return kernel::current_device().telephony(); }
}  // namespace ppc::telephony
