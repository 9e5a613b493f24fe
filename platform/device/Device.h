// Putting a handset together: the device layer is the top of the platform. It opens the device
// image, creates each service above the kernel in order (registry, files, drawing, windows,
// hardware), hands their addresses to the kernel's device, installs the programs, writes the
// default content of a new image, and tears the services down in reverse when the device goes.
#pragma once

#include <memory>
#include <string>

#include "kernel/Device.h"

namespace ppc::device {

// What a person should know about how the device opened.
struct OpenNotes {
  // Why the device opened read-only (its disk is full), empty when it opened for writing.
  std::string read_only;
};

// Opens (or creates) a device. Returns null with `error` set when the image cannot be used, for
// example a corrupt registry database; the image is then left untouched. On a full disk the
// device opens read-only: reads work, every change fails with ERROR_DISK_FULL, the trace
// records "device.read-only" and `notes` says why.
std::unique_ptr<kernel::Device> open_device(const kernel::DeviceOptions& options,
                                            std::string& error, OpenNotes* notes = nullptr);

}  // namespace ppc::device
