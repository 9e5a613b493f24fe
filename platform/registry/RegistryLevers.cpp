/*
 * Turns a root and path into registry calls on a given device, for callers outside it. Reads and
 * value deletion first resolve the path to a key id and pass a failed lookup's status on
 * unchanged. Setting a value creates the path instead, and deleting a key hands the path straight
 * to the registry. Nothing is kept here between calls.
 */
#include "registry/RegistryLevers.h"

#include "kernel/Device.h"
#include "registry/Registry.h"

namespace ppc::registry {

namespace {

Result<KeyId> open(kernel::Device& device, const KeyPath& key) {
  return device.registry().open_key(Registry::root(key.root), key.path);
}

}  // namespace

Result<std::string> export_reg(kernel::Device& device) { return device.registry().export_all(); }

Result<std::string> export_reg(kernel::Device& device, const KeyPath& key) {
  auto id = open(device, key);
  // Building a Result from a Status asserts that it is an error, so status() is passed on only
  // once ok() is false.
  if (!id.ok()) return id.status();
  return device.registry().export_reg(id.value());
}

Result<ImportSummary> import_reg(kernel::Device& device, std::string_view text) {
  return device.registry().import_reg(text);
}

bool key_exists(kernel::Device& device, const KeyPath& key) { return open(device, key).ok(); }

Result<ValueData> query_value(kernel::Device& device, const KeyPath& key,
                              std::u16string_view name) {
  auto id = open(device, key);
  if (!id.ok()) return id.status();
  return device.registry().query_value(id.value(), name);
}

Result<KeyContents> key_contents(kernel::Device& device, const KeyPath& key) {
  auto id = open(device, key);
  if (!id.ok()) return id.status();
  const Registry& registry = device.registry();
  KeyContents contents;
  // The end shows only as a failed call: with two subkeys, indexes 0 and 1 are stored and index 2
  // stops the loop.
  for (std::size_t i = 0;; ++i) {
    auto sub = registry.subkey_at(id.value(), i);
    if (!sub.ok()) break;
    contents.subkeys.push_back(std::move(sub).value());
  }
  for (std::size_t i = 0;; ++i) {
    auto value = registry.value_at(id.value(), i);
    if (!value.ok()) break;
    contents.values.push_back(std::move(value).value());
  }
  return contents;
}

Status set_value(kernel::Device& device, const KeyPath& key, std::u16string_view name, DWORD type,
                 std::span<const std::uint8_t> data) {
  Registry& registry = device.registry();
  // An existing key is simply opened, and an empty path yields the root. The key is committed
  // before the value, so it stays if the value is refused.
  auto created = registry.create_key(Registry::root(key.root), key.path);
  if (!created.ok()) return created.status();
  return registry.set_value(created.value().id, name, type, data);
}

Status delete_key(kernel::Device& device, const KeyPath& key) {
  return device.registry().delete_key(Registry::root(key.root), key.path);
}

Status delete_value(kernel::Device& device, const KeyPath& key, std::u16string_view name) {
  auto id = open(device, key);
  if (!id.ok()) return id.status();
  return device.registry().delete_value(id.value(), name);
}

}  // namespace ppc::registry
