// How a loadable module (a program or a library) presents itself to the platform. Each module is
// an ELF shared object built with hidden visibility that exports exactly one symbol,
// `PpcModuleDescriptor`, returning the record below. The platform reads the entry point, the
// ordinal export table and the resource table from it.
#pragma once

#include "ppc/types.h"

enum : DWORD {
  DLL_PROCESS_DETACH = 0,
  DLL_PROCESS_ATTACH = 1,
  DLL_THREAD_ATTACH = 2,
  DLL_THREAD_DETACH = 3,
};

using PpcProgramEntry = int (*)(HINSTANCE instance, HINSTANCE previous, LPWSTR commandLine,
                                int showCommand);
using PpcLibraryEntry = BOOL (*)(HINSTANCE instance, DWORD reason, LPVOID reserved);

struct PpcOrdinalExport {
  WORD ordinal;
  FARPROC function;
};

// One resource of a module: its type (RT_STRING, RT_ICON, ...), numeric id and language, and
// its bytes in the platform's own layout for that type (see ppc/resources.h).
struct PpcResource {
  WORD type;
  WORD id;
  WORD language;
  const void* data;
  DWORD size;
};

enum : DWORD { PPC_MODULE_ABI = 1 };

struct PpcModuleInfo {
  DWORD abi;                        // PPC_MODULE_ABI
  const char16_t* name;             // module file name, e.g. u"kivoplus.exe"
  PpcProgramEntry program;          // set for a program module
  PpcLibraryEntry library;          // optional entry of a library module
  const PpcOrdinalExport* exports;  // ordinal exports of a library module
  DWORD exportCount;
  const PpcResource* resources;
  DWORD resourceCount;
};

#define PPC_MODULE_DESCRIPTOR_SYMBOL "PpcModuleDescriptor"

// A module defines its descriptor with this macro; it is the only symbol it exports.
#define PPC_DEFINE_MODULE(info)                                                                  \
  extern "C" __attribute__((visibility("default"))) const PpcModuleInfo* PpcModuleDescriptor() { \
    return &(info);                                                                              \
  }
