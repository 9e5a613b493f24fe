// A simulated handset as the kernel sees it: one device's clock, scheduler, trace, processes,
// threads, modules, handles and program table. Nothing in the platform is global: a platform
// call finds its device through the calling simulated thread, so tests may create and destroy
// devices freely.
//
// The services above the kernel (registry, files, drawing, windows, hardware, ...) are created,
// wired and torn down by the device layer (platform/device/, device::open_device), which hands
// the device their addresses. The kernel never calls into them; it only carries the addresses,
// so that a platform call reaches its service through its thread in two loads.
//
// The driver side (tests, the handset program) starts programs, injects events and lets
// virtual time pass with run_for / run_until_idle / run_until.
#pragma once

#include <atomic>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "kernel/Clock.h"
#include "kernel/LockOrder.h"
#include "kernel/ProgramTable.h"
#include "kernel/Scheduler.h"
#include "kernel/Trace.h"
#include "ppc/kernel.h"

namespace ppc::registry {
class Registry;
}
namespace ppc::fs {
class FileSystem;
}
namespace ppc::gdi {
class Gdi;
}
namespace ppc::user {
class WindowManager;
}
namespace ppc::hw {
class Hardware;
}
namespace ppc::telephony {
class RemoteAccess;
class Telephony;
}  // namespace ppc::telephony
namespace ppc::pim {
class PimStore;
}

namespace ppc::kernel {

class Module;
class Object;
class Process;
class Thread;

struct DeviceOptions {
  // The device image folder (registry.db and files/). Empty: a throwaway device with an
  // in-memory registry and a temporary files/ folder removed with the device.
  std::filesystem::path image;
  SchedulerMode mode = SchedulerMode::Serial;
  std::uint64_t seed = 1;
  // Where the loadable modules of the built-in program table are found.
  std::filesystem::path module_dir;
  int screen_width = 240;
  int screen_height = 320;

  // The scheduler mode named by the environment variable PPC_SCHEDULER ("serial" or
  // "parallel"), so that one test binary runs in both modes.
  static SchedulerMode mode_from_environment();
};

// The addresses of the services above the kernel, filled in by the device layer.
struct ServiceTable {
  registry::Registry* registry = nullptr;
  fs::FileSystem* files = nullptr;
  gdi::Gdi* gdi = nullptr;
  user::WindowManager* windows = nullptr;
  hw::Hardware* hardware = nullptr;
  telephony::RemoteAccess* remote_access = nullptr;
  telephony::Telephony* telephony = nullptr;
  pim::PimStore* pim = nullptr;
};

// Owns the services; the device layer derives from it. The device destroys it once its last
// thread has ended, before the kernel's own parts.
class ServiceOwner {
 public:
  virtual ~ServiceOwner() = default;
};

class Device {
 public:
  // A device with its kernel only; device::open_device() builds a whole handset around it.
  explicit Device(const DeviceOptions& options);
  ~Device();
  Device(const Device&) = delete;
  Device& operator=(const Device&) = delete;

  Clock& clock() { return clock_; }
  Scheduler& scheduler() { return *scheduler_; }
  Trace& trace() { return trace_; }
  ProgramTable& programs() { return programs_; }
  registry::Registry& registry() { return *services_.registry; }
  fs::FileSystem& files() { return *services_.files; }
  gdi::Gdi& gdi() { return *services_.gdi; }
  user::WindowManager& windows() { return *services_.windows; }
  hw::Hardware& hardware() { return *services_.hardware; }
  telephony::RemoteAccess& remote_access() { return *services_.remote_access; }
  telephony::Telephony& telephony() { return *services_.telephony; }
  pim::PimStore& pim() { return *services_.pim; }
  // For the device layer, before any program runs: the owner of the services, and their
  // addresses, each set as soon as its service exists (a service may use an earlier one as it
  // is made).
  void own_services(std::unique_ptr<ServiceOwner> owner) { service_owner_ = std::move(owner); }
  ServiceTable& services() { return services_; }
  const DeviceOptions& options() const { return options_; }
  // The outermost lock (kernel/LockOrder.h): debug builds check that no ordered lock is held.
  std::mutex& kernel_lock() {
    check_lock_order(LockRank::Kernel);
    return scheduler_->lock();
  }

  // --- Driver side ------------------------------------------------------------------------
  RunResult run_for(std::uint64_t ms) { return scheduler_->run_for(ms); }
  RunResult run_until_idle() { return scheduler_->run_until_idle(); }
  RunResult run_until(const std::function<bool()>& condition, std::uint64_t bound_ms) {
    return scheduler_->run_until(condition, bound_ms);
  }

  // Starts a program by device path with a command line, as the shell does. Returns the new
  // process id, or 0 with `error` set when the path resolves to no installed program.
  DWORD start_program(std::u16string_view path, std::u16string_view command_line,
                      std::string* error = nullptr);
  // Starts a simulated process whose first thread runs `body` (tests and built-in programs).
  DWORD spawn(std::u16string path, std::u16string command_line, std::function<DWORD()> body);

  struct ProcessInfo {
    DWORD id = 0;
    std::u16string path;
    std::u16string command_line;
    bool ended = false;
    DWORD exit_code = STILL_ACTIVE;
  };
  std::vector<ProcessInfo> processes() const;  // every process started, ended ones too
  std::optional<ProcessInfo> process_info(DWORD id) const;

  // Ends every simulated thread (also ones sleeping in endless loops), unloads every module
  // and releases everything. Called by the destructor; safe to call twice.
  RunResult shutdown();

  // --- Kernel internals (kernel lock held unless noted) ------------------------------------
  HANDLE next_handle_value();
  DWORD next_thread_id() { return next_thread_id_++; }
  std::shared_ptr<Process> find_process(DWORD id) const;
  // Creates a thread in `process` running `body`. Returns it registered and runnable.
  std::shared_ptr<Thread> create_thread(const std::shared_ptr<Process>& process,
                                        std::function<DWORD()> body, bool suspended);
  // Creates a process for a resolved program entry. Returns null with error set.
  std::shared_ptr<Process> create_process(const ProgramEntry& entry, std::u16string command_line,
                                          std::string& error);
  // A thread's body has returned (or was ended): bookkeeping, and the end of its process when
  // it was the first thread or the last one.
  void thread_exited(Thread& thread, DWORD exit_code);
  // Asks every thread of the process to end with this code.
  void terminate_process(Process& process, DWORD exit_code);
  // Named kernel objects (mutexes, events) share one name space per device.
  std::shared_ptr<Object> find_named(std::u16string_view name) const;
  void add_named(std::u16string_view name, const std::shared_ptr<Object>& object);
  bool is_live_module(const Module* module) const;
  void register_module(const std::shared_ptr<Module>& module);
  // Called (kernel lock held) when a process has ended, so that other layers can drop what the
  // process owned (windows, notification icons, ...). Hooks must not call into programs.
  void add_process_exit_hook(std::function<void(Process&)> hook);
  // Called (kernel lock held) when a thread has ended, before its waiters are woken, so that
  // other layers can drop what the thread owned (its windows and message queue). Hooks must not
  // call into programs.
  void add_thread_exit_hook(std::function<void(Thread&)> hook);
  // Programs started at boot before the Startup folder, in order (the shell's own programs).
  void add_boot_program(std::u16string path, std::u16string command_line) {
    boot_programs_.emplace_back(std::move(path), std::move(command_line));
  }
  const std::vector<std::pair<std::u16string, std::u16string>>& boot_programs() const {
    return boot_programs_;
  }

 private:
  void reap();  // driver side: joins finished host threads, unloads modules

  DeviceOptions options_;
  Clock clock_;
  Trace trace_;
  std::unique_ptr<Scheduler> scheduler_;
  ProgramTable programs_;
  ServiceTable services_;
  std::unique_ptr<ServiceOwner> service_owner_;

  std::map<DWORD, std::shared_ptr<Process>> processes_;
  std::vector<std::shared_ptr<Thread>> live_threads_;
  std::vector<std::shared_ptr<Thread>> finished_threads_;
  std::vector<std::shared_ptr<Object>> released_objects_;
  std::vector<std::shared_ptr<Module>> modules_to_unload_;
  std::vector<std::weak_ptr<Module>> live_modules_;
  std::map<std::u16string, std::weak_ptr<Object>> named_;
  std::vector<std::function<void(Process&)>> exit_hooks_;
  std::vector<std::function<void(Thread&)>> thread_exit_hooks_;
  std::vector<std::pair<std::u16string, std::u16string>> boot_programs_;
  std::uintptr_t next_handle_ = 0x100;
  DWORD next_process_id_ = 0x1000;
  DWORD next_thread_id_ = 0x2000;
  bool shut_down_ = false;
};

}  // namespace ppc::kernel
