// String table lookups: string `id` of a module in the table a user-interface language selects,
// with the neutral table for strings the language-1028 table lacks.
#pragma once

#include <string_view>

#include "kernel/Module.h"

namespace ppc::res {

struct StringLookup {
  enum class Status {
    Found,
    Missing,
    // The resource exists but is no UTF-16 text (odd size, misaligned data).
    Corrupt,
  };
  Status status = Status::Missing;
  // Points into the module's read-only resource data.
  std::u16string_view text;
};

StringLookup find_string(const kernel::Module& module, WORD id, WORD ui_language);

}  // namespace ppc::res
