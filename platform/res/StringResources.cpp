/*
 * Finds a string as a view of the module's own data, trying the selected table and then the
 * neutral one, and checks that the bytes can be read as UTF-16 units.
 */
#include "res/StringResources.h"

#include "res/ResourceLookup.h"

namespace ppc::res {

StringLookup find_string(const kernel::Module& module, WORD id, WORD ui_language) {
  const WORD table = string_table_language(ui_language);
  const PpcResource* resource = find_exact(module, PPC_RT_STRING, id, table);
  if (!resource && table != 0) resource = find_exact(module, PPC_RT_STRING, id, 0);
  if (!resource) return {};
  const auto address = reinterpret_cast<std::uintptr_t>(resource->data);
  // An empty string needs no data pointer, so its address is not checked. A size of 7 bytes is
  // corrupt; 10 bytes make 5 units.
  if (resource->size % 2 != 0 || (resource->size > 0 && (!resource->data || address % 2 != 0))) {
    return {StringLookup::Status::Corrupt, {}};
  }
  if (resource->size == 0) return {StringLookup::Status::Found, u""};
  return {StringLookup::Status::Found,
          std::u16string_view(static_cast<const char16_t*>(resource->data), resource->size / 2)};
}

}  // namespace ppc::res
