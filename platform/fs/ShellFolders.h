// The shell's special folders (CSIDL_ numbers) and the device paths they stand for.
#pragma once

#include <optional>
#include <string_view>

namespace ppc::fs {

// The device path of a special folder, nothing for a number the handset does not know.
std::optional<std::u16string_view> special_folder_path(int csidl);

}  // namespace ppc::fs
