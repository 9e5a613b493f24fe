// The identities the registry hands out: key ids (stable for the life of a key, never reused
// while the registry is open), the four root keys with their names and predefined handle values,
// and the platform's limits on names.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace ppc::registry {

enum class KeyId : std::int64_t {};

enum class Root { ClassesRoot, CurrentUser, LocalMachine, Users };

struct RootInfo {
  Root root;
  KeyId id;
  std::u16string_view name;        // HKEY_CURRENT_USER
  std::u16string_view short_name;  // HKCU
  std::uint32_t handle;            // the predefined HKEY value, 0x80000001
};

std::span<const RootInfo> root_keys();
const RootInfo& root_info(Root root);
KeyId root_id(Root root);
// Full or short name, any case.
const RootInfo* find_root_by_name(std::u16string_view name);
const RootInfo* find_root_by_handle(std::uintptr_t handle);
const RootInfo* find_root_by_id(KeyId id);

// Ids below this are reserved for the roots.
inline constexpr std::int64_t kFirstKeyId = 16;

inline constexpr std::size_t kMaxKeyNameLength = 255;
inline constexpr std::size_t kMaxValueNameLength = 16383;
// Levels of keys below a root.
inline constexpr std::size_t kMaxKeyDepth = 512;

}  // namespace ppc::registry
