// The main functions of the shell's built-in programs, and the form in which they are entered
// in the device's program table: a ShellProgram holds the device's Shell, which is how
// Shell::of finds it again.
#pragma once

#include <memory>
#include <string>

#include "ppc/types.h"
#include "shell/Shell.h"

namespace ppc::shell {

// \Windows\shell32.exe: the navigation bar and the menu bar, on the program's main thread.
DWORD run_taskbar(Shell& shell, const std::u16string& command_line);
// \Windows\explorer.exe: the Today screen.
DWORD run_today(Shell& shell, const std::u16string& command_line);

struct ShellProgram {
  std::shared_ptr<Shell> shell;
  DWORD (*main)(Shell&, const std::u16string&) = nullptr;

  DWORD operator()(const std::u16string& command_line) const { return main(*shell, command_line); }
};

}  // namespace ppc::shell
