// The resident program's module descriptor: its entry point and its resources.
#include "Resident.h"
#include "ppc/module.h"
#include "ppc/resources.h"

namespace {

int ProgramEntry(HINSTANCE instance, HINSTANCE previous, LPWSTR commandLine, int showCommand) {
  return ResidentMain(instance, previous, commandLine, showCommand);
}

const PpcModuleInfo kInfo = {PPC_MODULE_ABI, u"kivoplus.exe", ProgramEntry, nullptr, nullptr, 0,
                             ppc_module_resources(), ppc_module_resource_count()};

}  // namespace

PPC_DEFINE_MODULE(kInfo)
