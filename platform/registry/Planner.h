// Works out, against the current tree and without touching it, which changes a registry call
// makes: the keys a create adds (every missing level), whether a set inserts or replaces, the
// subtree a delete removes. It also checks names and paths, so a call that would be refused
// is refused before anything is written.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "registry/Change.h"
#include "registry/Hive.h"
#include "registry/Result.h"

namespace ppc::registry {

struct CreatedKey {
  KeyId id{};
  bool created = false;
};

class Planner {
 public:
  explicit Planner(const Hive& hive) : hive_(hive) {}

  // The live key with this id: ERROR_KEY_DELETED for a key that was deleted, ERROR_INVALID_HANDLE
  // for an id the tree never handed out.
  Result<const Key*> live(KeyId id) const;
  // Follows a relative path ("Software\Kivo"; empty means the key itself).
  Result<const Key*> resolve(KeyId base, std::u16string_view path) const;

  Result<CreatedKey> create_key(KeyId base, std::u16string_view path,
                                std::vector<Change>& changes) const;
  Status set_value(KeyId key, std::u16string_view name, DWORD type,
                   std::span<const std::uint8_t> data, std::vector<Change>& changes) const;
  // A missing value is ERROR_FILE_NOT_FOUND.
  Status delete_value(KeyId key, std::u16string_view name, std::vector<Change>& changes) const;
  // Deletes the key at `path` below `base` (the base itself when empty) with its subtree; a root
  // cannot be deleted.
  Status delete_key(KeyId base, std::u16string_view path, std::vector<Change>& changes) const;

 private:
  const Hive& hive_;
};

// Splits a key path into its names. A path may end in one backslash; it may not start with one
// or contain an empty name, and each name is at most kMaxKeyNameLength units.
Result<std::vector<std::u16string_view>> split_key_path(std::u16string_view path);

}  // namespace ppc::registry
