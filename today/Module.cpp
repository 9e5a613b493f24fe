// The plug-in's module descriptor: its two ordinal exports, its resources, and the library entry
// that starts and ends each load.
#include "ppc/module.h"
#include "ppc/resources.h"
#include "shortcuts/ShortcutList.h"
#include "today/Today.h"

HINSTANCE instanceHandle = nullptr;

namespace {

// A library that goes with its process gets no detach call; the list's blocks are freed when
// its code is unloaded all the same.
struct ListRelease {
  ~ListRelease() { FreeShortcutList(); }
} listRelease;

BOOL LibraryEntry(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) {
    ResetTodayItemState();
    instanceHandle = instance;
    today.moduleInstance = instance;
  } else if (reason == DLL_PROCESS_DETACH) {
    ReleaseTodayLibrary();
  }
  return TRUE;
}

const PpcOrdinalExport kExports[] = {
    {TODAY_ORDINAL_INITIALIZE_ITEM, reinterpret_cast<FARPROC>(&InitializeCustomItem)},
    {TODAY_ORDINAL_OPTIONS_DIALOG_PROC, reinterpret_cast<FARPROC>(&CustomItemOptionsDlgProc)},
};

const PpcModuleInfo kInfo = {
    PPC_MODULE_ABI,         u"mobratoday.dll",          nullptr, LibraryEntry, kExports, 2,
    ppc_module_resources(), ppc_module_resource_count()};

}  // namespace

PPC_DEFINE_MODULE(kInfo)
