#include "DeviceFolder.h"

#include <unistd.h>

#include <cstdlib>

#include "device/ImageStores.h"

namespace handset {

std::filesystem::path default_device_folder() {
  if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data)
    return std::filesystem::path(data) / "kivoplus-handset" / "device";
  const char* home = std::getenv("HOME");
  return std::filesystem::path(home && *home ? home : "/tmp") / ".local" / "share" /
         "kivoplus-handset" / "device";
}

std::filesystem::path module_dir() {
  if (const char* dir = std::getenv("PPC_MODULE_DIR"); dir && *dir) return dir;
  std::error_code ec;
  auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return "modules";
  return self.parent_path().parent_path() / "modules";
}

bool reset_device_folder(const std::filesystem::path& folder, std::string& error) {
  std::error_code ec;
  if (!std::filesystem::exists(folder, ec)) return true;
  // Only ever delete what a device image holds, never an arbitrary folder given by mistake.
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    const auto name = entry.path().filename().string();
    // The image's stores: the registry and the personal information, each with its SQLite
    // journal files beside it.
    const bool image_part = name == "files" || name == ppc::device::kUnfinishedImageMarker ||
                            name.rfind("registry.db", 0) == 0 || name.rfind("pim.db", 0) == 0;
    if (!image_part) {
      error = folder.string() + " does not look like a device image (it holds " + name +
              "); not deleting it";
      return false;
    }
  }
  std::filesystem::remove_all(folder, ec);
  if (ec) {
    error = "cannot remove " + folder.string() + ": " + ec.message();
    return false;
  }
  return true;
}

}  // namespace handset
