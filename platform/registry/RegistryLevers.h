// The driver's side of the registry (tests, scenario scripts, the handset program's `reg`
// command, the web screen): reading, writing, importing and exporting a device's registry from
// outside the device. Each lever goes through the registry as a program's call would, so a
// write is committed to the image's database first and the same errors come back.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ppc/registry.h"
#include "registry/Keys.h"
#include "registry/Result.h"
#include "registry/Values.h"

namespace ppc::kernel {
class Device;
}

namespace ppc::registry {

// A key by its root and its path below the root (may be empty: the root itself).
struct KeyPath {
  Root root;
  std::u16string path;
};

// The whole registry, or one key with its subtree, as .reg text. ERROR_FILE_NOT_FOUND for no
// such key.
Result<std::string> export_reg(kernel::Device& device);
Result<std::string> export_reg(kernel::Device& device, const KeyPath& key);
// Applies .reg text, everything or nothing.
Result<ImportSummary> import_reg(kernel::Device& device, std::string_view text);

bool key_exists(kernel::Device& device, const KeyPath& key);
// ERROR_FILE_NOT_FOUND when the key or the value is missing.
Result<ValueData> query_value(kernel::Device& device, const KeyPath& key, std::u16string_view name);
// The key's subkeys and values in their order.
struct KeyContents {
  std::vector<std::u16string> subkeys;
  std::vector<NamedValue> values;
};
Result<KeyContents> key_contents(kernel::Device& device, const KeyPath& key);

// Sets a value, creating the key and the keys above it when missing.
Status set_value(kernel::Device& device, const KeyPath& key, std::u16string_view name, DWORD type,
                 std::span<const std::uint8_t> data);
// Deletes a key with its subtree, or one value. ERROR_FILE_NOT_FOUND when it is not there.
Status delete_key(kernel::Device& device, const KeyPath& key);
Status delete_value(kernel::Device& device, const KeyPath& key, std::u16string_view name);

}  // namespace ppc::registry
