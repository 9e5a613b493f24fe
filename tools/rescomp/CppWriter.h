// Writes the C++ file that carries a module's resources: one byte array per resource and the
// table a module descriptor points to, reached through two functions named after `name`
// (`NAME_resources()` and `NAME_resource_count()`; "ppc_module" gives the names ppc/resources.h
// declares).
#pragma once

#include <string>
#include <vector>

#include "Encoder.h"

namespace rescomp {

std::string write_cpp(const std::vector<CompiledResource>& resources, const std::string& name,
                      const std::string& source);

}  // namespace rescomp
