// Finding resources for the resource functions: the module an instance handle names, the id a
// resource name stands for, the string table the user-interface language selects, and exact
// lookups in a module's resource table.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "kernel/KernelApi.h"
#include "kernel/Module.h"
#include "ppc/resources.h"

namespace ppc::registry {
class Registry;
}

namespace ppc::res {

// The loaded module `instance` names (kernel lock held by `call`). Null with the caller's last
// error set: ERROR_RESOURCE_NAME_NOT_FOUND for a null handle, ERROR_INVALID_HANDLE for one that
// names no loaded module.
const kernel::Module* resource_module(kernel::ApiCall& call, HINSTANCE instance);

// MAKEINTRESOURCE(id) or the text "#id"; null for id 0 and for any other name (the modules
// carry only numbered resources).
std::optional<WORD> resource_id(LPCWSTR name);

// The user-interface language: HKCU\MUI CurLang, a 4-byte REG_DWORD; 1033 when the key or the
// value is missing or the value is not such a DWORD.
WORD ui_language(registry::Registry& registry);
// The string table a user-interface language selects: 1028 has its own, every other language
// uses the neutral table (0).
WORD string_table_language(WORD ui_language);

// The resource of exactly this type, id and language, or null.
const PpcResource* find_exact(const kernel::Module& module, WORD type, WORD id, WORD language);
bool has_type(const kernel::Module& module, WORD type);
// Whether `resource` is an entry of the module's table (a HRSRC from this module).
bool owns(const kernel::Module& module, const PpcResource* resource);

inline std::span<const std::uint8_t> bytes_of(const PpcResource& resource) {
  if (!resource.data) return {};
  return {static_cast<const std::uint8_t*>(resource.data), resource.size};
}

}  // namespace ppc::res
