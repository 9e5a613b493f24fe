// The registry's own handle table: the HKEY values that RegOpenKeyExW and RegCreateKeyExW hand
// out (they are not kernel handles). A handle names a key id and stays valid until it is
// closed; when its key is deleted, the handle still exists but operations on it fail with
// ERROR_KEY_DELETED. The predefined root handles are always valid and are never stored here.
// Not thread-safe: the Registry guards it.
#pragma once

#include <cstdint>
#include <optional>
#include <unordered_map>

#include "ppc/types.h"
#include "registry/Keys.h"

namespace ppc::registry {

class HandleTable {
 public:
  HKEY insert(KeyId key);
  // The key a handle names (a root for the predefined handles).
  std::optional<KeyId> find(HKEY handle) const;
  // False for an unknown handle. Closing a predefined handle succeeds and changes nothing.
  bool erase(HKEY handle);
  std::size_t size() const { return keys_.size(); }

 private:
  std::unordered_map<std::uintptr_t, KeyId> keys_;
  std::uintptr_t next_ = kFirstHandle;

  static constexpr std::uintptr_t kFirstHandle = 0x1000;
  static constexpr std::uintptr_t kStep = 4;
};

}  // namespace ppc::registry
