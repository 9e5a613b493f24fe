// The personal-information service of a device: its store (property databases and received text
// messages). The device owns it; a platform call reaches it through its calling thread.
#pragma once

namespace ppc::pim {

class PimStore;

// The store of the calling simulated thread's device.
PimStore& current_pim();

}  // namespace ppc::pim
