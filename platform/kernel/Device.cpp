/*
 * Runs the life cycle of simulated processes and their threads, from start through exit to
 * release. Starting a program resolves it, builds a process around a module or a built-in function
 * and launches its first thread. An ending thread passes through thread_exited(), which settles
 * its process and queues threads and modules; reap() later joins and releases them on the driver
 * side. The process, thread and name tables are shared state under the scheduler's lock, which
 * functions either take themselves or expect their caller to hold. That lock is a plain
 * std::mutex, so taking it twice on one thread deadlocks.
 */
#include "kernel/Device.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <system_error>

#include "kernel/Current.h"
#include "kernel/Module.h"
#include "kernel/Process.h"
#include "kernel/SyncObjects.h"
#include "kernel/Text.h"
#include "kernel/Thread.h"

namespace ppc::kernel {

// The match is exact and case-sensitive: an unset variable, "Parallel" or a misspelling all give
// Serial.
SchedulerMode DeviceOptions::mode_from_environment() {
  const char* mode = std::getenv("PPC_SCHEDULER");
  return mode && std::string(mode) == "parallel" ? SchedulerMode::Parallel : SchedulerMode::Serial;
}

Device::Device(const DeviceOptions& options)
    : options_(options), trace_([this] { return clock_.now_ms(); }) {
  scheduler_ = std::make_unique<Scheduler>(clock_, options.mode, options.seed);
  // reap() takes the kernel lock itself, so the scheduler must call it with that lock released.
  scheduler_->set_reaper([this] { reap(); });
}

// Every thread ends before the services go: they are members declared before the kernel's
// process and thread lists, so those are released first, as the services may be used by
// whatever a thread leaves behind.
Device::~Device() { shutdown(); }

HANDLE Device::next_handle_value() {
  next_handle_ += 4;
  return reinterpret_cast<HANDLE>(next_handle_);
}

std::shared_ptr<Process> Device::find_process(DWORD id) const {
  auto it = processes_.find(id);
  return it == processes_.end() ? nullptr : it->second;
}

// The launch comes last, so that the process, the live list and the scheduler all know the thread
// before its host thread can run.
std::shared_ptr<Thread> Device::create_thread(const std::shared_ptr<Process>& process,
                                              std::function<DWORD()> body, bool suspended) {
  auto thread = std::make_shared<Thread>(*this, process, next_thread_id(), std::move(body));
  process->threads.push_back(thread);
  live_threads_.push_back(thread);
  scheduler_->add_thread(*thread, suspended);
  trace_.record("thread.start",
                {{"pid", std::to_string(process->id())}, {"tid", std::to_string(thread->id())}});
  thread->launch();
  return thread;
}

// Everything that can be refused is checked before the id advances and the process enters the
// table, so a failed start uses up no id: after 0x1000, the next process that succeeds gets
// 0x1004.
std::shared_ptr<Process> Device::create_process(const ProgramEntry& entry,
                                                std::u16string command_line, std::string& error) {
  // shutdown() asks only the threads it finds to end; a process started after that would have a
  // thread nobody asked.
  if (shut_down_) {
    error = "the device is shutting down";
    return nullptr;
  }
  std::function<DWORD()> body;
  std::shared_ptr<Module> module;
  auto process =
      std::make_shared<Process>(*this, next_process_id_, entry.device_path, command_line);
  if (entry.kind == ProgramEntry::Kind::Module) {
    module = Module::load(entry.module_file, entry.device_path, error);
    if (!module) return nullptr;
    if (!module->info().program) {
      error = "module " + entry.module_file.string() + " is not a program";
      return nullptr;
    }
    register_module(module);
    process->program = module;
    // A raw pointer is enough: process->program owns the module while it runs, and thread_exited()
    // then hands it to modules_to_unload_, which reap() empties only after joining the host
    // threads.
    Module* raw = module.get();
    body = [raw, command_line] {
      std::u16string buffer = command_line;
      buffer.push_back(u'\0');
      return static_cast<DWORD>(raw->info().program(raw->instance(), nullptr, buffer.data(), 1));
    };
  } else {
    auto main = entry.builtin;
    body = [main, command_line] { return main(command_line); };
  }
  next_process_id_ += 4;
  processes_.emplace(process->id(), process);
  trace_.record("process.start", {{"pid", std::to_string(process->id())},
                                  {"path", to_utf8(process->path())},
                                  {"cmdline", to_utf8(command_line)}});
  create_thread(process, std::move(body), false);
  return process;
}

DWORD Device::start_program(std::u16string_view path, std::u16string_view command_line,
                            std::string* error) {
  std::string why;
  auto entry = programs_.resolve(path);
  // Process ids begin at 0x1000, so 0 is free to mean failure. On success `error` is left as it
  // was.
  if (!entry) {
    why = "no program is installed at " + to_utf8(path);
    trace_.record("process.start-failed", {{"path", to_utf8(path)}, {"error", why}});
    if (error) *error = why;
    return 0;
  }
  std::lock_guard lock(kernel_lock());
  auto process = create_process(*entry, std::u16string(command_line), why);
  if (!process) {
    if (error) *error = why;
    return 0;
  }
  return process->id();
}

// Wraps `body` as a built-in entry that ignores its command line argument, so it shares
// create_process() with installed programs. The path is only a label here and need not be in the
// program table.
DWORD Device::spawn(std::u16string path, std::u16string command_line, std::function<DWORD()> body) {
  ProgramEntry entry;
  entry.device_path = std::move(path);
  entry.kind = ProgramEntry::Kind::Builtin;
  entry.builtin = [body = std::move(body)](const std::u16string&) { return body(); };
  std::string error;
  std::lock_guard lock(kernel_lock());
  auto process = create_process(entry, std::move(command_line), error);
  return process ? process->id() : 0;
}

// Returns copies, which stay valid after the lock is released. The map is ordered by id, so
// processes come out in the order they started.
std::vector<Device::ProcessInfo> Device::processes() const {
  std::lock_guard lock(scheduler_->lock());
  std::vector<ProcessInfo> out;
  for (const auto& [id, p] : processes_)
    out.push_back({id, p->path(), p->command_line(), p->ended, p->exit_code});
  return out;
}

std::optional<Device::ProcessInfo> Device::process_info(DWORD id) const {
  std::lock_guard lock(scheduler_->lock());
  auto p = find_process(id);
  if (!p) return std::nullopt;
  return ProcessInfo{id, p->path(), p->command_line(), p->ended, p->exit_code};
}

// The first thread decides the process's fate. If it returns 3 while a worker runs, the process is
// marked ending with code 3 and the worker is asked to stop; when the worker ends, even with 7,
// the process ends and keeps 3. A worker that ends earlier only drops out of the thread list.
void Device::thread_exited(Thread& thread, DWORD exit_code) {
  std::vector<std::shared_ptr<Object>> closed;
  {
    std::lock_guard lock(kernel_lock());
    thread.exit_code = exit_code;
    // The list holds weak references, so a mutex already destroyed is skipped.
    for (auto& owned : thread.owned_mutexes)
      if (auto mutex = owned.lock()) mutex->abandon(thread);
    thread.owned_mutexes.clear();
    for (auto& hook : thread_exit_hooks_) hook(thread);
    Process& process = thread.process();
    // front() stays the first thread for the whole life of the process, because the branch below
    // that erases ended threads never removes it.
    const bool first = !process.threads.empty() && process.threads.front().get() == &thread;
    auto it = std::find_if(live_threads_.begin(), live_threads_.end(),
                           [&](const auto& t) { return t.get() == &thread; });
    if (it != live_threads_.end()) {
      // The reference is copied before the erase, so `thread` survives the rest of this function
      // and until reap().
      finished_threads_.push_back(*it);
      live_threads_.erase(it);
    }
    scheduler_->thread_finished(thread);
    signal_waiters(thread);
    if (first && !process.ending) {
      process.ending = true;
      process.exit_code = exit_code;
      for (auto& other : process.threads) scheduler_->request_termination(*other, exit_code);
    }
    const bool all_done = std::all_of(process.threads.begin(), process.threads.end(),
                                      [](auto& t) { return t->state == ThreadState::Finished; });
    if (all_done && !process.ended) {
      process.ended = true;
      if (process.exit_code == STILL_ACTIVE) process.exit_code = exit_code;
      closed = process.take_handles();
      for (auto& hook : exit_hooks_) hook(process);
      if (process.program) modules_to_unload_.push_back(std::move(process.program));
      for (auto& library : process.libraries)
        modules_to_unload_.push_back(std::move(library.module));
      process.libraries.clear();
      trace_.record("process.exit", {{"pid", std::to_string(process.id())},
                                     {"path", to_utf8(process.path())},
                                     {"code", std::to_string(process.exit_code)}});
      // Waiters are signalled after the exit code and the ended flag are final, so whoever wakes
      // reads the finished state.
      signal_waiters(process);
      // The threads keep their process alive through a reference; drop the cycle.
      for (auto& t : process.threads) finished_threads_.push_back(t);
      process.threads.clear();
    } else if (!first) {
      // A program that lives long and starts a thread per event must not keep every ended one
      // (with its message queue); the first thread stays, it decides when the process ends. A
      // handle to the thread keeps the object, so its exit code can still be read.
      std::erase_if(process.threads, [&](const auto& t) { return t.get() == &thread; });
    }
    // Close the handles before anyone else runs: a program waiting for this one to end must
    // find its named objects gone. Object destructors never take the kernel lock.
    closed.clear();
  }
}

// The first exit code wins: ending with 5 and then with 9 leaves the process at 5. Setting
// `ending` here also stops the first thread's own return value from replacing the code in
// thread_exited().
void Device::terminate_process(Process& process, DWORD exit_code) {
  if (process.ended) return;
  if (!process.ending) {
    process.ending = true;
    process.exit_code = exit_code;
  }
  for (auto& t : process.threads) scheduler_->request_termination(*t, exit_code);
}

// Names are folded on both storing and looking up, so spellings that differ only in case share one
// object. The table holds weak references: once the last owner is gone the entry remains, but the
// lookup gives null.
std::shared_ptr<Object> Device::find_named(std::u16string_view name) const {
  auto it = named_.find(fold_case(name));
  return it == named_.end() ? nullptr : it->second.lock();
}

void Device::add_named(std::u16string_view name, const std::shared_ptr<Object>& object) {
  // Replaces an entry of the same name, so callers that want to share an existing object must try
  // find_named() first.
  named_[fold_case(name)] = object;
}

// Compares addresses only and never reads through `module`, so a pointer to a module already
// unloaded can be asked about.
bool Device::is_live_module(const Module* module) const {
  for (const auto& weak : live_modules_)
    if (auto m = weak.lock(); m && m.get() == module) return true;
  return false;
}

void Device::register_module(const std::shared_ptr<Module>& module) {
  // Dropping expired entries on each registration keeps the list from growing as modules come and
  // go.
  live_modules_.erase(std::remove_if(live_modules_.begin(), live_modules_.end(),
                                     [](const auto& w) { return w.expired(); }),
                      live_modules_.end());
  live_modules_.push_back(module);
}

// Hooks run in the order they were added. Both add functions take the kernel lock, so neither may
// be called from within a hook.
void Device::add_process_exit_hook(std::function<void(Process&)> hook) {
  std::lock_guard lock(kernel_lock());
  exit_hooks_.push_back(std::move(hook));
}

void Device::add_thread_exit_hook(std::function<void(Thread&)> hook) {
  std::lock_guard lock(kernel_lock());
  thread_exit_hooks_.push_back(std::move(hook));
}

void Device::reap() {
  std::vector<std::thread> hosts;
  std::vector<std::shared_ptr<Thread>> threads;
  std::vector<std::shared_ptr<Module>> modules;
  {
    std::lock_guard lock(kernel_lock());
    for (auto& t : finished_threads_) {
      if (t->state != ThreadState::Finished) continue;
      hosts.push_back(t->take_host_thread());
    }
    threads.swap(finished_threads_);
    // Only unload a module once no host thread can still be inside its code.
    modules.swap(modules_to_unload_);
  }
  // Joined without the lock, so a host thread that still needs it on its way out can finish. A
  // thread can be queued twice, at its own end and at its process's, hence the joinable() test.
  for (auto& h : hosts)
    if (h.joinable()) h.join();
  // Threads go before modules, so that what a thread leaves behind is destroyed while the module's
  // code is still mapped.
  threads.clear();
  modules.clear();
}

RunResult Device::shutdown() {
  {
    std::lock_guard lock(kernel_lock());
    // A repeated call, such as the destructor's after an explicit shutdown, returns a default
    // result and does nothing.
    if (shut_down_) return {};
    shut_down_ = true;
    for (auto& t : live_threads_) scheduler_->request_termination(*t, 0);
  }
  RunResult result = scheduler_->run_until_all_finished();
  reap();
  if (!result.ok()) trace_.record("device.shutdown-failed", {{"report", result.report}});
  std::lock_guard lock(kernel_lock());
  for (auto& [id, p] : processes_) {
    // Threads and their process refer to each other; emptying the list breaks that cycle so both
    // can be freed.
    p->threads.clear();
    p->take_handles();
  }
  processes_.clear();
  return result;
}

}  // namespace ppc::kernel
