/*
 * Collects registry text, single registry values and an ordered list of file, folder and writer
 * entries, and applies them to a device only when write() is called. The add methods just queue
 * content and cannot fail, so errors surface in write(). Registry content goes in before the first
 * entry, whatever order the add calls came in.
 */
#include "device/ImageContent.h"

#include <algorithm>

#include "fs/FileSystem.h"
#include "kernel/Device.h"
#include "kernel/Text.h"
#include "registry/Registry.h"

namespace ppc::device {

// The leading newline keeps a section from running into the previous one when that did not end its
// last line.
void ImageContent::add_registry(std::string_view sections) {
  registry_text_ += '\n';
  registry_text_ += sections;
}

void ImageContent::add_value(registry::Root root, std::u16string key, std::u16string name,
                             DWORD type, std::vector<std::uint8_t> data) {
  values_.push_back({root, std::move(key), std::move(name), type, std::move(data)});
}

void ImageContent::add_file(std::u16string path, std::string bytes) {
  entries_.push_back({Entry::Kind::File, std::move(path), std::move(bytes), {}});
}

void ImageContent::add_file_if_absent(std::u16string path, std::string bytes) {
  entries_.push_back({Entry::Kind::FileIfAbsent, std::move(path), std::move(bytes), {}});
}

void ImageContent::add_folder(std::u16string path) {
  entries_.push_back({Entry::Kind::Folder, std::move(path), {}, {}});
}

void ImageContent::add_writer(Writer writer) {
  entries_.push_back({Entry::Kind::Writer, {}, {}, std::move(writer)});
}

// Looks only at queued files, ignoring case; files on the device or made by a writer are not seen.
bool ImageContent::has_file(std::u16string_view path) const {
  return std::any_of(entries_.begin(), entries_.end(), [&](const Entry& entry) {
    return (entry.kind == Entry::Kind::File || entry.kind == Entry::Kind::FileIfAbsent) &&
           kernel::equal_folded(entry.path, path);
  });
}

// Stops at the first failure and does not undo what was already written.
bool ImageContent::write(kernel::Device& device, std::string& error) const {
  auto& registry = device.registry();
  auto imported = registry.import_reg(registry_text_);
  if (!imported.ok()) {
    error = "the default registry cannot be written: " + imported.message();
    return false;
  }
  for (const auto& value : values_) {
    auto key = registry.create_key(registry::Registry::root(value.root), value.key);
    if (!key.ok()) {
      error = "the default registry cannot be written: " + key.message();
      return false;
    }
    auto status = registry.set_value(key.value().id, value.name, value.type, value.data);
    if (!status.ok()) {
      error = "the default registry cannot be written: " + status.message();
      return false;
    }
  }
  auto& files = device.files();
  for (const auto& entry : entries_) {
    if (entry.kind == Entry::Kind::Writer) {
      // The writer fills in `error` itself.
      if (!entry.writer(device, error)) return false;
      continue;
    }
    if (entry.kind == Entry::Kind::Folder) {
      files.create_directories(entry.path);
      continue;
    }
    // Tested when the entry's turn comes, so a file put there by an earlier entry, a writer's
    // included, is kept too.
    if (entry.kind == Entry::Kind::FileIfAbsent && files.exists(entry.path)) continue;
    if (files.put_file(entry.path, entry.bytes) != ERROR_SUCCESS) {
      error = "the default files cannot be written: " + kernel::to_utf8(entry.path);
      return false;
    }
  }
  return true;
}

}  // namespace ppc::device
