// One change to the registry, in the form both the database and the in-memory tree apply it.
// A registry call first plans its changes against the tree (nothing is touched), then commits
// them to the database in one transaction, and only then applies them to the tree, so memory
// never holds what the database refused.
#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "ppc/types.h"
#include "registry/Keys.h"

namespace ppc::registry {

struct KeyRow {
  KeyId id{};
  KeyId parent{};
  std::u16string name;
  std::int64_t ord = 0;  // enumeration position among its siblings
};

struct ValueRow {
  std::int64_t id = 0;
  KeyId key{};
  std::u16string name;
  DWORD type = 0;
  std::vector<std::uint8_t> data;
  std::int64_t ord = 0;
};

struct AddKey {
  KeyRow row;
};

// Writes a value; `replaces` says that a value with this id exists and keeps its name and
// position, only its type and data change.
struct PutValue {
  ValueRow row;
  bool replaces = false;
};

struct RemoveValue {
  KeyId key{};
  std::int64_t value_id = 0;
};

// Removes a key with everything below it; `subtree` lists the key and all its descendants.
struct RemoveKey {
  KeyId key{};
  std::vector<KeyId> subtree;
};

using Change = std::variant<AddKey, PutValue, RemoveValue, RemoveKey>;

}  // namespace ppc::registry
