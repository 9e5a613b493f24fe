// The device's table of installed programs and libraries: which device path runs which code.
// A path names either a built-in simulated program (a platform program such as the phone or
// the control panel) or a loadable module file on the host.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ppc/module.h"
#include "ppc/types.h"

namespace ppc::kernel {

struct ProgramEntry {
  enum class Kind { Builtin, Module };
  std::u16string device_path;  // e.g. u"\\Windows\\kivoplus.exe"
  Kind kind = Kind::Builtin;
  bool library = false;
  // A built-in program's main thread: receives the command line, returns the exit code.
  std::function<DWORD(const std::u16string& command_line)> builtin;
  std::filesystem::path module_file;
  // A built-in library (kind Builtin, library true): the platform's own descriptor of it.
  const PpcModuleInfo* builtin_library = nullptr;
};

class ProgramTable {
 public:
  void add_builtin(std::u16string device_path,
                   std::function<DWORD(const std::u16string& command_line)> main);
  void add_module(std::u16string device_path, std::filesystem::path file, bool library = false);
  // A library that is part of the platform (its exports are platform functions).
  void add_builtin_library(std::u16string device_path, const PpcModuleInfo& info);

  // Resolves a path as the handset does: case-insensitive; a bare name is looked for in
  // \Windows; ".exe" (or ".dll" for libraries) is added when the name has no extension.
  std::optional<ProgramEntry> resolve(std::u16string_view path, bool library = false) const;
  const std::vector<ProgramEntry>& entries() const { return entries_; }

 private:
  const ProgramEntry* find_exact(std::u16string_view path) const;
  std::vector<ProgramEntry> entries_;
};

}  // namespace ppc::kernel
