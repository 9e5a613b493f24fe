// Where the handset keeps its device image and finds the suite's modules.
#pragma once

#include <filesystem>
#include <string>

namespace handset {

// $XDG_DATA_HOME/kivoplus-handset/device, or ~/.local/share/kivoplus-handset/device.
std::filesystem::path default_device_folder();

// The folder of loadable modules: $PPC_MODULE_DIR, else "modules" beside the program's own
// folder (the build tree's layout).
std::filesystem::path module_dir();

// Removes the image so that the next open creates it anew from the default image. Refuses a
// folder that does not look like a device image.
bool reset_device_folder(const std::filesystem::path& folder, std::string& error);

}  // namespace handset
