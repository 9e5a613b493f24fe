// A device's registry: the tree of keys and values every program on the device shares. Reads
// are served from memory; every change is first committed to the device image's database
// (registry.db) and only then made in memory, so a change the database refuses (read-only
// image, full disk) fails with an error code and leaves the registry as it was. The registry
// also owns the HKEY handles the C API hands out, and imports and exports .reg text. All
// methods are safe to call from many threads at once; one internal lock serialises them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "kernel/LockOrder.h"
#include "ppc/registry.h"
#include "ppc/types.h"
#include "registry/HandleTable.h"
#include "registry/Hive.h"
#include "registry/Keys.h"
#include "registry/OpenOptions.h"
#include "registry/Planner.h"
#include "registry/Result.h"
#include "registry/Values.h"

namespace ppc::registry {

class SqliteStore;

class Registry {
 public:
  // Opens the registry database at `path`, creating an empty one when the file does not exist.
  // A file that cannot be opened, is damaged or is not a registry database gives an error naming
  // it, and is left untouched.
  static Result<std::unique_ptr<Registry>> open(const std::filesystem::path& path,
                                                const OpenOptions& options = {});
  // A registry that lives in memory only, for tests.
  static std::unique_ptr<Registry> in_memory();

  ~Registry();
  Registry(const Registry&) = delete;
  Registry& operator=(const Registry&) = delete;

  static KeyId root(Root root) { return root_id(root); }

  // Keys. Paths are relative to `base` ("Software\Kivo"); an empty path names `base` itself.
  Result<KeyId> open_key(KeyId base, std::u16string_view path) const;
  // Creates every missing level; `created` says whether the last level is new.
  Result<CreatedKey> create_key(KeyId base, std::u16string_view path);
  // Deletes the key with its whole subtree.
  Status delete_key(KeyId base, std::u16string_view path);

  // Values. An empty name is the key's default value.
  Result<ValueData> query_value(KeyId key, std::u16string_view name) const;
  Status set_value(KeyId key, std::u16string_view name, DWORD type,
                   std::span<const std::uint8_t> data);
  Status delete_value(KeyId key, std::u16string_view name);

  // Enumeration in insertion order; ERROR_NO_MORE_ITEMS past the end.
  Result<std::u16string> subkey_at(KeyId key, std::size_t index) const;
  Result<NamedValue> value_at(KeyId key, std::size_t index) const;
  Result<KeyInfo> key_info(KeyId key) const;
  // "HKEY_CURRENT_USER\Software\Kivo".
  Result<std::u16string> path_of(KeyId key) const;

  // .reg text. An import applies everything or nothing.
  Result<ImportSummary> import_reg(std::string_view text);
  Result<std::string> export_reg(KeyId key) const;
  Result<std::string> export_all() const;

  // Makes committed changes safe against a power loss as well (they already survive a crash).
  Status flush();
  // The database file; empty for an in-memory registry.
  std::filesystem::path database_path() const;

  // Handles for the C API. The predefined root handles resolve to the roots.
  Result<HKEY> open_handle(HKEY base, std::u16string_view path);
  Result<CreatedHandle> create_handle(HKEY base, std::u16string_view path);
  Result<KeyId> key_of(HKEY handle) const;
  Status close_handle(HKEY handle);

 private:
  Registry(Hive hive, std::unique_ptr<SqliteStore> store);

  // Commits the changes to the database, then to memory. Lock held.
  Status commit(const std::vector<Change>& changes);
  Result<KeyId> key_of_locked(HKEY handle) const;
  Result<std::string> export_locked(std::span<const Key* const> tops) const;

  // Inside the kernel, telephony and drawing locks, around the files' (kernel/LockOrder.h).
  mutable kernel::OrderedMutex mutex_{kernel::LockRank::Registry};
  Hive hive_;
  std::unique_ptr<SqliteStore> store_;
  HandleTable handles_;
};

// The registry of the device the calling simulated thread belongs to. The device layer defines it.
Registry& current_registry();

// Makes the C API on the calling thread use `registry` instead of current_registry(), so the C
// API can be exercised without a device; null restores the normal lookup.
void set_test_registry(Registry* registry);

}  // namespace ppc::registry
