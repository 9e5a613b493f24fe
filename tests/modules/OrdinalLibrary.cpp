// A library exporting two functions by ordinal, with a global counter of its own.
#include "ppc/kernel.h"
#include "ppc/module.h"

namespace {

int calls = 0;
int attaches = 0;

int Next() { return ++calls; }
int Attaches() { return attaches; }

BOOL LibraryEntry(HINSTANCE, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) ++attaches;
  return TRUE;
}

const PpcOrdinalExport kExports[] = {
    {240, reinterpret_cast<FARPROC>(&Next)},
    {241, reinterpret_cast<FARPROC>(&Attaches)},
};

const PpcModuleInfo kInfo = {
    PPC_MODULE_ABI, u"ordinals.dll", nullptr, LibraryEntry, kExports, 2, nullptr, 0};

}  // namespace

PPC_DEFINE_MODULE(kInfo)
