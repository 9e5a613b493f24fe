// The registry editor's text form (.reg files), UTF-8 encoded:
//
//   REGEDIT4                                  (or "Windows Registry Editor Version 5.00")
//   ; a comment
//   [HKEY_CURRENT_USER\Software\Kivo]         create the key (every missing level)
//   "Name"="text"                             REG_SZ, with \\ and \" escapes, terminator added
//   @="text"                                  the key's default value
//   "Count"=dword:0000000a                    REG_DWORD
//   "Blob"=hex:01,02,\                        REG_BINARY; a trailing backslash continues a list
//     03
//   "Other"=hex(7):41,00,00,00,00,00          any type by number, bytes exactly as stored
//   "Old"=-                                   delete the value
//   [-HKEY_CURRENT_USER\Software\Old]         delete the key and its subtree
//
// Export writes a plain string only when importing it gives back the same bytes (a terminated
// REG_SZ with no embedded NUL or line break and valid UTF-16); everything else is written as
// hex(N), so an export followed by an import reproduces every byte.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "ppc/registry.h"
#include "ppc/types.h"
#include "registry/Hive.h"
#include "registry/Result.h"

namespace ppc::registry {

struct RegKeyEntry {
  std::size_t line = 0;
  KeyId root{};
  std::u16string path;  // below the root; empty for the root itself
  bool remove = false;
};

struct RegValueEntry {
  std::size_t line = 0;
  std::u16string name;  // empty for the default value
  bool remove = false;
  DWORD type = 0;
  std::vector<std::uint8_t> data;
};

using RegEntry = std::variant<RegKeyEntry, RegValueEntry>;

// Parses the whole text; the first bad line is reported as "line N: what is wrong".
Result<std::vector<RegEntry>> parse_reg(std::string_view text);

// The subtrees below `tops`, in enumeration order, after one header line.
Result<std::string> format_reg(const Hive& hive, std::span<const Key* const> tops);

}  // namespace ppc::registry
