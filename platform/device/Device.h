// Putting a handset together: the device layer is the top of the platform. It opens the device
// image, creates each service above the kernel in order (registry, files, drawing, windows,
// hardware), hands their addresses to the kernel's device, installs the programs, writes the
// default content of a new image, and tears the services down in reverse when the device goes.
#pragma once

#include <memory>
#include <string>

#include "kernel/Device.h"

namespace ppc::device {

// Opens (or creates) a device. Returns null with `error` set when the image cannot be used, for
// example a corrupt registry database; the image is then left untouched.
std::unique_ptr<kernel::Device> open_device(const kernel::DeviceOptions& options,
                                            std::string& error);

}  // namespace ppc::device
