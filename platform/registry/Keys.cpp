/*
 * Looks up the four root keys in one constant table, by enum value, name, handle or id. The
 * lookups by name, handle and id return a pointer into that table, or null when no entry matches.
 */
#include "registry/Keys.h"

#include <array>

#include "kernel/CaseFold.h"

namespace ppc::registry {
namespace {

constexpr std::array kRoots = {
    RootInfo{Root::ClassesRoot, KeyId{1}, u"HKEY_CLASSES_ROOT", u"HKCR", 0x80000000u},
    RootInfo{Root::CurrentUser, KeyId{2}, u"HKEY_CURRENT_USER", u"HKCU", 0x80000001u},
    RootInfo{Root::LocalMachine, KeyId{3}, u"HKEY_LOCAL_MACHINE", u"HKLM", 0x80000002u},
    RootInfo{Root::Users, KeyId{4}, u"HKEY_USERS", u"HKU", 0x80000003u},
};

}  // namespace

std::span<const RootInfo> root_keys() { return kRoots; }

// The enum value is the index, so kRoots must keep the order of Root: Root::Users is 3 and picks
// the fourth entry.
const RootInfo& root_info(Root root) { return kRoots[static_cast<std::size_t>(root)]; }

KeyId root_id(Root root) { return root_info(root).id; }

const RootInfo* find_root_by_name(std::u16string_view name) {
  for (const RootInfo& info : kRoots) {
    if (kernel::equal_folded(name, info.name) || kernel::equal_folded(name, info.short_name))
      return &info;
  }
  return nullptr;
}

const RootInfo* find_root_by_handle(std::uintptr_t handle) {
  for (const RootInfo& info : kRoots) {
    if (handle == info.handle) return &info;
  }
  return nullptr;
}

const RootInfo* find_root_by_id(KeyId id) {
  for (const RootInfo& info : kRoots) {
    if (id == info.id) return &info;
  }
  return nullptr;
}

}  // namespace ppc::registry
