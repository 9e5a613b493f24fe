// A simulated process: its program, command line, threads, handle table and loaded libraries.
// A process ends when its first thread returns (or ExitProcess / TerminateProcess); then every
// other thread of it is ended, its handles are closed and its modules are unloaded, as the
// handset does when a program exits.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "kernel/Object.h"
#include "ppc/kernel.h"

namespace ppc::kernel {

class Device;
class Module;
class Thread;

class Process : public Object {
 public:
  Process(Device& device, DWORD id, std::u16string path, std::u16string command_line);
  ~Process() override;

  DWORD id() const { return id_; }
  Device& device() const { return device_; }
  const std::u16string& path() const { return path_; }
  const std::u16string& command_line() const { return command_line_; }
  // The file name part of the path ("kivoplus.exe").
  std::u16string file_name() const;

  std::string describe() const override;
  bool waitable() const override { return true; }
  bool signaled_for(const Thread&) const override { return ended; }

  // Handle table (kernel lock held).
  HANDLE add_handle(std::shared_ptr<Object> object);
  std::shared_ptr<Object> handle(HANDLE handle) const;
  std::shared_ptr<Object> remove_handle(HANDLE handle);
  std::vector<std::shared_ptr<Object>> take_handles();
  std::size_t handle_count() const { return handles_.size(); }

  // Kernel-lock state.
  std::vector<std::shared_ptr<Thread>> threads;
  std::shared_ptr<Module> program;
  struct LoadedLibrary {
    std::shared_ptr<Module> module;
    int references = 0;
  };
  std::vector<LoadedLibrary> libraries;
  bool ending = false;
  bool ended = false;
  DWORD exit_code = STILL_ACTIVE;

 private:
  Device& device_;
  DWORD id_;
  std::u16string path_;
  std::u16string command_line_;
  std::map<HANDLE, std::shared_ptr<Object>> handles_;
};

}  // namespace ppc::kernel
