// Turns a Script into the module's resources in the platform's layouts (documented in
// ppc/resources.h): one RT_STRING per string, RT_MENU and RT_DIALOG templates, an RT_GROUP_ICON
// per icon with one RT_ICON per image (numbered from 1), and RT_BITMAP. Two resources of the
// same type, id and language are an error naming both lines.
#pragma once

#include <cstdint>
#include <vector>

#include "Script.h"

namespace rescomp {

struct CompiledResource {
  std::uint16_t type = 0;
  std::uint16_t id = 0;
  std::uint16_t language = 0;
  std::vector<std::uint8_t> bytes;
  // Strings get a terminator after their data, outside their size.
  bool add_terminator = false;
};

// Sorted by type, id and language. Throws SourceError on a duplicate.
std::vector<CompiledResource> encode(const Script& script);

}  // namespace rescomp
