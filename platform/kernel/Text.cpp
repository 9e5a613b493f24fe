/*
 * Lets callers treat a null string and an empty one alike.
 */
#include "kernel/Text.h"

namespace ppc::kernel {

std::u16string from_wide(const char16_t* text) {
  return text ? std::u16string(text) : std::u16string();
}

}  // namespace ppc::kernel
