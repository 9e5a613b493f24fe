// `handset reg export|import|query`: the device's registry from the command line.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "kernel/Device.h"

namespace handset {

// Returns the process exit code: 0 done, 1 not found or refused, 2 a usage mistake.
int registry_tool(ppc::kernel::Device& device, const std::vector<std::string>& args,
                  std::ostream& out, std::ostream& err);

}  // namespace handset
