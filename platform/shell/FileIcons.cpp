/*
 * Collects the icons of a device file from one of two sources. icons_of_file asks the shell's
 * table first and, if the path has no entry there, loads the module at that path and decodes the
 * icon groups in its resources. The table's two maps share one mutex, and lookups return copies,
 * so a caller holds no reference into the maps after the lock is released.
 */
#include "shell/FileIcons.h"

#include <algorithm>

#include "fs/FileSystem.h"
#include "kernel/CaseFold.h"
#include "kernel/Device.h"
#include "kernel/Module.h"
#include "ppc/resources.h"
#include "ppc/files.h"
#include "res/ImageResources.h"
#include "shell/Shell.h"

namespace ppc::shell {

namespace {

std::u16string key_of(std::u16string_view path) { return kernel::fold_case(path); }

// A module's icons in the order of their resource ids, as the handset's loader lists them.
std::vector<FileIcon> module_icons(const kernel::ProgramEntry& entry) {
  std::string error;
  auto module = kernel::Module::load(entry.module_file, entry.device_path, error);
  if (!module) return {};
  const PpcModuleInfo& info = module->info();
  std::vector<WORD> ids;
  for (DWORD i = 0; i < info.resourceCount; ++i)
    if (info.resources[i].type == PPC_RT_GROUP_ICON) ids.push_back(info.resources[i].id);
  std::sort(ids.begin(), ids.end());
  // An id can occur more than once, as in several languages. Sorting has made equal ids
  // neighbours, so unique leaves one of each: 5, 2, 5 becomes 2, 5.
  ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
  std::vector<FileIcon> icons;
  for (WORD id : ids) {
    auto images = res::load_icon_images(*module, id, &error, nullptr);
    if (images && !images->empty()) icons.push_back({id, std::move(*images)});
  }
  return icons;
}

}  // namespace

void FileIcons::set(std::u16string_view path, std::vector<FileIcon> icons) {
  std::lock_guard lock(mutex_);
  files_[key_of(path)] = std::move(icons);
}

std::optional<std::vector<FileIcon>> FileIcons::find(std::u16string_view path) const {
  std::lock_guard lock(mutex_);
  auto it = files_.find(key_of(path));
  if (it == files_.end()) return std::nullopt;
  return it->second;
}

void FileIcons::set_shell_icon(ShellIcon kind, FileIcon icon) {
  std::lock_guard lock(mutex_);
  shell_[kind] = std::move(icon);
}

std::optional<FileIcon> FileIcons::shell_icon(ShellIcon kind) const {
  std::lock_guard lock(mutex_);
  auto it = shell_.find(kind);
  if (it == shell_.end()) return std::nullopt;
  return it->second;
}

FileIcons* file_icons(kernel::Device& device) {
  Shell* shell = Shell::of(device);
  return shell ? &shell->file_icons() : nullptr;
}

std::vector<FileIcon> icons_of_file(kernel::Device& device, std::u16string_view path) {
  const DWORD attributes = device.files().attributes(path);
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) return {};
  // A table entry wins even when its list is empty; the module is then not consulted.
  if (FileIcons* table = file_icons(device))
    if (auto icons = table->find(path)) return *icons;
  for (bool library : {false, true}) {
    auto entry = device.programs().resolve(path, library);
    // The resolved entry must be the very file asked for; a module found under another path is
    // passed over.
    if (entry && entry->kind == kernel::ProgramEntry::Kind::Module &&
        kernel::equal_folded(entry->device_path, path))
      return module_icons(*entry);
  }
  return {};
}

}  // namespace ppc::shell
