// Registry keys and values as written in scripts and on the command line: keys start with
// HKCU, HKLM, HKCR or the full root name; value types are sz, dword, binary, multi_sz (and
// expand_sz); `@` names a key's default value.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "registry/RegistryLevers.h"

namespace handset {

using ppc::registry::KeyPath;

std::optional<KeyPath> parse_key_path(const std::string& text);
// "@" is the default value (empty name).
std::u16string value_name(const std::string& text);

// Encodes script data as the value's bytes. `data` holds one token for sz/dword/binary and the
// strings for multi_sz. Returns an error text on a mistake.
std::string encode_value(const std::string& type, const std::vector<std::string>& data,
                         DWORD& reg_type, std::vector<std::uint8_t>& bytes);
// A readable rendering of stored data, for "found ..." messages and `reg query`.
std::string describe_value(DWORD type, const std::vector<std::uint8_t>& bytes);

}  // namespace handset
