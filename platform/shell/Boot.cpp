/*
 * Starts the registered boot programs in list order, then walks the Startup folder and starts each
 * file there, either directly or through the shortcut it holds. A boot program that fails ends the
 * boot with an error, whereas trouble with a Startup entry moves on to the next one. Programs have
 * to be added with add_boot_program before boot_device runs to be part of the boot.
 */
#include "shell/Boot.h"

#include "fs/FileSystem.h"
#include "kernel/Device.h"
#include "kernel/Text.h"
#include "shell/Shortcut.h"

namespace ppc::shell {

bool boot_device(kernel::Device& device, std::string& error) {
  device.trace().record("boot", {});
  for (const auto& [path, command_line] : device.boot_programs()) {
    if (!device.start_program(path, command_line, &error)) return false;
  }
  auto entries = device.files().list(u"\\Windows\\StartUp");
  if (!entries) return true;  // no Startup folder: nothing to start
  for (const auto& entry : entries.value()) {
    if (entry.attributes & FILE_ATTRIBUTE_DIRECTORY) continue;
    const std::u16string path = u"\\Windows\\StartUp\\" + entry.name;
    std::string text;
    std::u16string target, arguments;
    const auto& name = entry.name;
    // The name must be longer than the extension, so a file called just ".lnk" is started by its
    // own path and not read as a shortcut.
    const bool is_link =
        name.size() > 4 && kernel::equal_folded(name.substr(name.size() - 4), u".lnk");
    if (is_link) {
      if (device.files().read_text(path, text) != ERROR_SUCCESS) continue;
      auto shortcut = parse_shortcut(kernel::to_utf16(text));
      if (!shortcut) {
        device.trace().record("boot.startup-skipped",
                              {{"path", kernel::to_utf8(path)}, {"error", "not a shortcut"}});
        continue;
      }
      target = shortcut->target;
      arguments = shortcut->arguments;
    } else {
      target = path;
    }
    // The reason goes to the trace and not to the caller's error, because the boot still succeeds.
    std::string why;
    if (!device.start_program(target, arguments, &why))
      device.trace().record("boot.startup-skipped",
                            {{"path", kernel::to_utf8(path)}, {"error", why}});
  }
  return true;
}

void add_boot_program(kernel::Device& device, std::u16string path, std::u16string command_line) {
  device.add_boot_program(std::move(path), std::move(command_line));
}

}  // namespace ppc::shell
