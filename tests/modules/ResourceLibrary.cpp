// A library that only carries resources: string tables in two languages, icons, a bitmap, a
// menu and a dialog, compiled from ResourceLibrary.rc.
#include "ppc/module.h"
#include "ppc/resources.h"

namespace {

const PpcModuleInfo kInfo = {
    PPC_MODULE_ABI,         u"resources.dll",           nullptr, nullptr, nullptr, 0,
    ppc_module_resources(), ppc_module_resource_count()};

}  // namespace

PPC_DEFINE_MODULE(kInfo)
