// The driver's side of the device's files (tests, scenario scripts, the handset program): whole
// files written, read and removed from outside the device, as a person preparing or inspecting
// an image would. Each returns ERROR_SUCCESS or the platform error a program would get.
#pragma once

#include <string>
#include <string_view>

#include "ppc/types.h"

namespace ppc::kernel {
class Device;
}

namespace ppc::fs {

// Writes the bytes as the whole file (replacing it whole), creating missing folders.
DWORD put_file(kernel::Device& device, std::u16string_view path, std::string_view bytes);
// The whole file's bytes (text is stored as UTF-8).
DWORD read_file(kernel::Device& device, std::u16string_view path, std::string& bytes);
// Deletes a file, or a folder with everything in it, whatever its attributes.
DWORD remove(kernel::Device& device, std::u16string_view path);
bool exists(kernel::Device& device, std::u16string_view path);

}  // namespace ppc::fs
