// Loading library modules into the calling process and finding their ordinal exports.
#include "kernel/KernelApi.h"
#include "kernel/Module.h"
#include "kernel/Process.h"
#include "kernel/Text.h"
#include "ppc/kernel.h"

using ppc::kernel::ApiCall;
using ppc::kernel::Module;

// The name is resolved to a device path and looked up in the calling process's library list. A hit
// adds a reference and returns the same handle without running the entry point again. A miss maps
// or wraps the module, registers it with the device and lists it with one reference. FreeLibrary
// takes the references off again.
HMODULE LoadLibraryW(LPCWSTR fileName) {
  ApiCall call;
  std::u16string name = ppc::kernel::from_wide(fileName);
  auto entry = call.device.programs().resolve(name, /*library=*/true);
  // A program module may be loaded too, for its resources: its entry point is not run.
  if (!entry) entry = call.device.programs().resolve(name, /*library=*/false);
  // Built-in libraries and built-in programs share the kind Builtin, so the descriptor pointer is
  // what tells them apart. A built-in program has neither a descriptor nor a module file and is
  // refused.
  const bool builtin = entry && entry->builtin_library;
  if (!entry || (entry->kind != ppc::kernel::ProgramEntry::Kind::Module && !builtin)) {
    call.fail(ERROR_MOD_NOT_FOUND);
    return nullptr;
  }
  auto& libraries = call.process().libraries;
  for (auto& loaded : libraries) {
    // The resolved path is compared, not the caller's spelling, so "foo" and "\Windows\FOO.DLL"
    // count as one library.
    if (ppc::kernel::equal_folded(loaded.module->device_path(), entry->device_path)) {
      ++loaded.references;
      return loaded.module->instance();
    }
  }
  std::string error;
  auto module = builtin ? Module::builtin(*entry->builtin_library, entry->device_path)
                        : Module::load(entry->module_file, entry->device_path, error);
  if (!module) {
    call.device.trace().record("module.load-failed",
                               {{"path", ppc::kernel::to_utf8(name)}, {"error", error}});
    call.fail(ERROR_BAD_FORMAT);
    return nullptr;
  }
  call.device.register_module(module);
  // Listed before the entry point runs, so that a nested load of the same module finds this entry
  // and adds a reference instead of mapping a second copy.
  libraries.push_back({module, 1});
  call.device.trace().record("module.load", {{"pid", std::to_string(call.process().id())},
                                             {"path", ppc::kernel::to_utf8(entry->device_path)}});
  if (auto attach = module->info().library) {
    // The entry runs without the kernel lock: it is the library's own code.
    call.lock.unlock();
    BOOL ok = attach(module->instance(), DLL_PROCESS_ATTACH, nullptr);
    call.lock.lock();
    if (!ok) {
      // The entry is searched for again because the list may have changed while the lock was
      // released, which would leave an earlier iterator or index stale.
      for (auto it = libraries.begin(); it != libraries.end(); ++it)
        if (it->module == module) {
          libraries.erase(it);
          break;
        }
      call.fail(ERROR_BAD_FORMAT);
      return nullptr;
    }
  }
  return module->instance();
}

BOOL FreeLibrary(HMODULE handle) {
  ApiCall call;
  auto& libraries = call.process().libraries;
  for (auto it = libraries.begin(); it != libraries.end(); ++it) {
    if (it->module->instance() != handle) continue;
    if (--it->references > 0) return TRUE;
    // This reference keeps the module alive through the detach call. The list entry goes first, so
    // once the lock is released other calls no longer find the library in this process.
    auto module = it->module;
    libraries.erase(it);
    if (auto detach = module->info().library) {
      call.lock.unlock();
      detach(module->instance(), DLL_PROCESS_DETACH, nullptr);
      call.lock.lock();
    }
    return TRUE;
  }
  call.fail(ERROR_INVALID_HANDLE);
  return FALSE;
}

FARPROC GetProcAddressW(HMODULE handle, LPCWSTR procName) {
  ApiCall call;
  const Module* module = reinterpret_cast<const Module*>(handle);
  // A module handle is the Module's own address, so it is compared with the device's live modules
  // before anything is read through it.
  if (!call.device.is_live_module(module)) {
    call.fail(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  const auto value = reinterpret_cast<std::uintptr_t>(procName);
  // An ordinal travels in the pointer value itself: 5 asks for ordinal 5, while a value above
  // 0xFFFF is the address of a name.
  if (value > 0xFFFF) {
    // Only ordinal exports exist on our modules.
    call.fail(ERROR_PROC_NOT_FOUND);
    return nullptr;
  }
  FARPROC function = module->export_by_ordinal(static_cast<WORD>(value));
  if (!function) call.fail(ERROR_PROC_NOT_FOUND);
  return function;
}

HMODULE GetModuleHandleW(LPCWSTR moduleName) {
  ApiCall call;
  // A null name means the process's own program. A process that has no program module gets null
  // with no error set.
  if (!moduleName) return call.process().program ? call.process().program->instance() : nullptr;
  std::u16string name = ppc::kernel::from_wide(moduleName);
  // The name may be a bare file name or a full device path, but no extension is added here: "foo"
  // does not match "foo.dll". The reference count stays as it is.
  for (auto& loaded : call.process().libraries) {
    const auto& path = loaded.module->device_path();
    auto slash = path.rfind(u'\\');
    std::u16string file = slash == std::u16string::npos ? path : path.substr(slash + 1);
    if (ppc::kernel::equal_folded(file, name) || ppc::kernel::equal_folded(path, name))
      return loaded.module->instance();
  }
  call.fail(ERROR_MOD_NOT_FOUND);
  return nullptr;
}

DWORD GetModuleFileNameW(HMODULE handle, LPWSTR fileName, DWORD size) {
  ApiCall call;
  std::u16string path;
  if (!handle) {
    path = call.process().path();
  } else {
    const Module* module = reinterpret_cast<const Module*>(handle);
    if (call.device.is_live_module(module)) {
      path = module->device_path();
    } else if (auto process = std::dynamic_pointer_cast<ppc::kernel::Process>(
                   call.process().handle(reinterpret_cast<HANDLE>(handle)))) {
      // As on the handset, a process handle names the program file the process runs.
      path = process->path();
    } else {
      call.fail(ERROR_INVALID_HANDLE);
      return 0;
    }
  }
  if (!fileName || size == 0) return 0;
  // One character is kept for the terminator. A 20-character path with size 10 gives 9 characters,
  // a terminator at index 9 and a return value of 9.
  DWORD n = std::min<DWORD>(static_cast<DWORD>(path.size()), size - 1);
  std::copy_n(path.data(), n, fileName);
  fileName[n] = u'\0';
  return n;
}
