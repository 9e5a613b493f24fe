/*
 * Answers what the resource functions ask before they touch data: whether an instance is a live
 * module, which number a name stands for, which language applies and where the entry is. An
 * instance handle is the address of a kernel Module, and a resource is the address of an entry in
 * that module's table, so resource_module and owns check such addresses before callers read
 * through them. The searches walk the table from the start, and find_exact returns the first
 * match.
 */
#include "res/ResourceLookup.h"

#include <cstring>

#include "registry/Registry.h"

namespace ppc::res {

const kernel::Module* resource_module(kernel::ApiCall& call, HINSTANCE instance) {
  if (!instance) {
    call.fail(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  const auto* module = reinterpret_cast<const kernel::Module*>(instance);
  if (!call.device.is_live_module(module)) {
    call.fail(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  return module;
}

std::optional<WORD> resource_id(LPCWSTR name) {
  if (IS_INTRESOURCE(name)) {
    const auto id = static_cast<WORD>(reinterpret_cast<std::uintptr_t>(name));
    if (id == 0) return std::nullopt;
    return id;
  }
  if (name[0] != u'#' || name[1] == 0) return std::nullopt;
  std::uint32_t value = 0;
  for (const char16_t* c = name + 1; *c; ++c) {
    if (*c < u'0' || *c > u'9') return std::nullopt;
    value = value * 10 + static_cast<std::uint32_t>(*c - u'0');
    // Checked at each digit, so the value cannot overflow however long the name is: "#102" builds
    // 1, 10, 102, while "#65536" is refused at its last digit.
    if (value > 0xFFFF) return std::nullopt;
  }
  if (value == 0) return std::nullopt;
  return static_cast<WORD>(value);
}

WORD ui_language(registry::Registry& registry) {
  constexpr WORD kDefault = 1033;
  auto key = registry.open_key(registry::Registry::root(registry::Root::CurrentUser), u"MUI");
  if (!key.ok()) return kDefault;
  auto value = registry.query_value(*key, u"CurLang");
  if (!value.ok() || value->type != REG_DWORD || value->data.size() != 4) return kDefault;
  std::uint32_t language = 0;
  // The bytes are stored lowest first, so they are taken from last to first: 09 04 00 00 gives
  // 0x0409, which is 1033.
  for (int i = 3; i >= 0; --i)
    language = (language << 8) | value->data[static_cast<std::size_t>(i)];
  // A language id is 16 bits; anything wider names no language the device has.
  if (language > 0xFFFF) return kDefault;
  return static_cast<WORD>(language);
}

WORD string_table_language(WORD ui_language) { return ui_language == 1028 ? 1028 : 0; }

const PpcResource* find_exact(const kernel::Module& module, WORD type, WORD id, WORD language) {
  const PpcModuleInfo& info = module.info();
  for (DWORD i = 0; i < info.resourceCount; ++i) {
    const PpcResource& r = info.resources[i];
    if (r.type == type && r.id == id && r.language == language) return &r;
  }
  return nullptr;
}

bool has_type(const kernel::Module& module, WORD type) {
  const PpcModuleInfo& info = module.info();
  for (DWORD i = 0; i < info.resourceCount; ++i) {
    if (info.resources[i].type == type) return true;
  }
  return false;
}

bool owns(const kernel::Module& module, const PpcResource* resource) {
  const PpcModuleInfo& info = module.info();
  if (!resource || !info.resources || info.resourceCount == 0) return false;
  // Compared as addresses: the handle may point anywhere.
  const auto first = reinterpret_cast<std::uintptr_t>(info.resources);
  const auto end = reinterpret_cast<std::uintptr_t>(info.resources + info.resourceCount);
  const auto at = reinterpret_cast<std::uintptr_t>(resource);
  // The remainder test refuses an address inside the table that is not the start of an entry.
  return at >= first && at < end && (at - first) % sizeof(PpcResource) == 0;
}

}  // namespace ppc::res
