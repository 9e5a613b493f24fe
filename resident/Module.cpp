// The resident program's module descriptor: its entry point and its resources.
#include "Resident.h"
#include "ppc/module.h"
#include "ppc/resources.h"
#include "shortcuts/ShortcutList.h"

namespace {

// A program ended while a dialog holds the shortcut list (the Options dialog) never reaches the
// dialog's own release; the list's blocks are freed when the code is unloaded all the same.
struct ListRelease {
  ~ListRelease() { FreeShortcutList(); }
} listRelease;

int ProgramEntry(HINSTANCE instance, HINSTANCE previous, LPWSTR commandLine, int showCommand) {
  return ResidentMain(instance, previous, commandLine, showCommand);
}

const PpcModuleInfo kInfo = {PPC_MODULE_ABI,
                             u"kivoplus.exe",
                             ProgramEntry,
                             nullptr,
                             nullptr,
                             0,
                             ppc_module_resources(),
                             ppc_module_resource_count()};

}  // namespace

PPC_DEFINE_MODULE(kInfo)
