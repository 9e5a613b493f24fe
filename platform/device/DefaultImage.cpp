#include "device/DefaultImage.h"

#include <algorithm>
#include <filesystem>
#include <vector>

#include "apps/ProgramIcons.h"
#include "apps/Programs.h"
#include "device/ImageAreas.h"
#include "kernel/Device.h"
#include "kernel/Text.h"
#include "shell/Shell.h"

namespace ppc::device {

void install_default_programs(kernel::Device& device) {
  // The shell (navigation bar, menu bar, Today screen) is built in and started at boot.
  shell::install_shell_programs(device);
  // The simulated platform programs (control panel, phone, File Explorer, ...), the phone
  // program among the boot programs.
  apps::install_platform_programs(device);
  // The pictures those programs' files carry, and the shell's folder and document icons.
  apps::install_program_icons(device);
  // Every module built into the module folder is installed under \Windows by its device file
  // name: "kivoplus.exe.so" is the program \Windows\kivoplus.exe, "x.dll.so" a library.
  const auto& dir = device.options().module_dir;
  if (dir.empty()) return;
  std::error_code ec;
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(dir, ec))
    if (entry.path().extension() == ".so") files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  for (const auto& file : files) {
    const std::string device_name = file.stem().string();  // "kivoplus.exe"
    const auto dot = device_name.rfind('.');
    if (dot == std::string::npos) continue;
    const std::string ext = device_name.substr(dot);
    if (ext != ".exe" && ext != ".dll") continue;
    device.programs().add_module(kernel::to_utf16("\\Windows\\" + device_name), file,
                                 ext == ".dll");
  }
}

bool populate_default_image(kernel::Device& device, std::string& error) {
  ImageContent image(device.programs());
  add_sound_defaults(image);
  add_owner_defaults(image);
  add_system_defaults(image);
  add_pim_defaults(image);
  add_start_menu_defaults(image);
  add_document_defaults(image);
  add_shell_defaults(image);
  add_program_defaults(image);
  return image.write(device, error);
}

}  // namespace ppc::device
