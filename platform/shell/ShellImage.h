// What the shell brings to a new device image: the file types and their programs (HKCR), the
// shell aliases, the Today screen's items, and the documents and shortcuts a handset comes with.
#pragma once

#include <string>

namespace ppc::kernel {
class Device;
}

namespace ppc::shell {

// Writes the shell's part of a new image. Returns false with `error` when it cannot.
bool populate_shell_image(kernel::Device& device, std::string& error);

}  // namespace ppc::shell
