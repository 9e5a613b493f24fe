// What the registry hands out about its keys and values, apart from the registry itself, so that
// the levers (registry/RegistryLevers.h) can speak of them too.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "ppc/types.h"

namespace ppc::registry {

struct ValueData {
  DWORD type = 0;
  std::vector<std::uint8_t> data;
};

struct NamedValue {
  std::u16string name;
  DWORD type = 0;
  std::vector<std::uint8_t> data;
};

// What RegQueryInfoKeyW reports. Lengths are in UTF-16 units without a terminator, sizes in
// bytes.
struct KeyInfo {
  std::size_t subkeys = 0;
  std::size_t values = 0;
  std::size_t max_subkey_name = 0;
  std::size_t max_value_name = 0;
  std::size_t max_value_size = 0;
};

struct ImportSummary {
  std::size_t keys_created = 0;
  std::size_t keys_deleted = 0;
  std::size_t values_set = 0;
  std::size_t values_deleted = 0;
};

struct CreatedHandle {
  HKEY handle = nullptr;
  bool created = false;
};

}  // namespace ppc::registry
