#include "registry/HandleTable.h"

namespace ppc::registry {

HKEY HandleTable::insert(KeyId key) {
  // Handle values are never reused while the table lives, so a stale handle kept by a program
  // cannot reach a key opened later; the predefined values and null are skipped.
  std::uintptr_t value = next_;
  while (value == 0 || find_root_by_handle(value) != nullptr || keys_.count(value) != 0) {
    value += kStep;
  }
  next_ = value + kStep;
  keys_.emplace(value, key);
  return reinterpret_cast<HKEY>(value);
}

std::optional<KeyId> HandleTable::find(HKEY handle) const {
  const auto value = reinterpret_cast<std::uintptr_t>(handle);
  if (const RootInfo* root = find_root_by_handle(value)) return root->id;
  auto it = keys_.find(value);
  if (it == keys_.end()) return std::nullopt;
  return it->second;
}

bool HandleTable::erase(HKEY handle) {
  const auto value = reinterpret_cast<std::uintptr_t>(handle);
  if (find_root_by_handle(value) != nullptr) return true;
  return keys_.erase(value) != 0;
}

}  // namespace ppc::registry
