// The built-in default device: the programs installed on every handset, and the registry
// values and files a new device image starts with (ringtones, the Start Menu, owner
// information, sound settings), so that a fresh device behaves like a real handset.
#pragma once

#include <string>

namespace ppc::kernel {
class Device;
}

namespace ppc::device {

// Fills the device's program table: the built-in simulated programs and the loadable modules
// found in the device options' module folder.
void install_default_programs(kernel::Device& device);

// Writes the default registry values and files into a new image. Returns false with `error`.
bool populate_default_image(kernel::Device& device, std::string& error);

}  // namespace ppc::device
