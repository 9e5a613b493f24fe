// A library that only carries resources for the dialog manager's tests, compiled from
// DialogLibrary.rc.
#include "ppc/module.h"
#include "ppc/resources.h"

namespace {

const PpcModuleInfo kInfo = {PPC_MODULE_ABI,
                             u"dialogs.dll",
                             nullptr,
                             nullptr,
                             nullptr,
                             0,
                             ppc_module_resources(),
                             ppc_module_resource_count()};

}  // namespace

PPC_DEFINE_MODULE(kInfo)
