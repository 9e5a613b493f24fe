// A loaded module: a program or library shared object and its descriptor. Every load maps a
// fresh copy of the file, so two processes running the same program never share its globals,
// exactly as two processes on the handset do not. For profiling, PPC_MODULES_FROM_FILE=1 maps
// the file itself while no other process holds it, so that its symbols can be found.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "ppc/module.h"

namespace ppc::kernel {

class Module {
 public:
  // Loads a private copy of the shared object at `file`. On failure returns null and sets
  // `error`.
  static std::shared_ptr<Module> load(const std::filesystem::path& file, std::u16string device_path,
                                      std::string& error);
  // A library that is part of the platform itself (cellcore.dll): its descriptor lives in the
  // platform, so nothing is mapped and every process shares its code.
  static std::shared_ptr<Module> builtin(const PpcModuleInfo& info, std::u16string device_path);
  ~Module();
  Module(const Module&) = delete;
  Module& operator=(const Module&) = delete;

  const PpcModuleInfo& info() const { return *info_; }
  const std::u16string& device_path() const { return device_path_; }
  const std::filesystem::path& file() const { return file_; }
  HINSTANCE instance() const { return reinterpret_cast<HINSTANCE>(const_cast<Module*>(this)); }

  FARPROC export_by_ordinal(WORD ordinal) const;
  // The resource with this type and id: the requested language first, then the neutral
  // table (language 0), then any language.
  const PpcResource* find_resource(WORD type, WORD id, WORD language) const;

 private:
  Module() = default;
  void* handle_ = nullptr;
  // The private copy stays open while loaded: the loader knows a module by its path, and a
  // reused descriptor number would make it hand back an older copy.
  int fd_ = -1;
  const PpcModuleInfo* info_ = nullptr;
  std::u16string device_path_;
  std::filesystem::path file_;
};

}  // namespace ppc::kernel
