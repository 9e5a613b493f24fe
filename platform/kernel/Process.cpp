/*
 * Keeps a process's identity and its handle table, a map from handle values to shared references
 * on kernel objects. Adding a handle stores a reference, looking one up copies it, and removing
 * one moves it out to the caller. The table does no locking of its own, so callers hold the kernel
 * lock around it.
 */
#include "kernel/Process.h"

#include "kernel/Device.h"
#include "kernel/Module.h"
#include "kernel/Thread.h"
#include "kernel/Trace.h"

namespace ppc::kernel {

Process::Process(Device& device, DWORD id, std::u16string path, std::u16string command_line)
    : device_(device), id_(id), path_(std::move(path)), command_line_(std::move(command_line)) {}

Process::~Process() = default;

std::u16string Process::file_name() const {
  auto slash = path_.rfind(u'\\');
  return slash == std::u16string::npos ? path_ : path_.substr(slash + 1);
}

std::string Process::describe() const {
  return "process " + std::to_string(id_) + " (" + to_utf8(file_name()) + ")";
}

HANDLE Process::add_handle(std::shared_ptr<Object> object) {
  HANDLE value = device_.next_handle_value();
  handles_.emplace(value, std::move(object));
  return value;
}

std::shared_ptr<Object> Process::handle(HANDLE value) const {
  auto it = handles_.find(value);
  return it == handles_.end() ? nullptr : it->second;
}

// The reference is handed back, not dropped, so the caller decides when the object may be
// destroyed. An unknown value gives null.
std::shared_ptr<Object> Process::remove_handle(HANDLE value) {
  auto it = handles_.find(value);
  if (it == handles_.end()) return nullptr;
  auto object = std::move(it->second);
  handles_.erase(it);
  return object;
}

std::vector<std::shared_ptr<Object>> Process::take_handles() {
  std::vector<std::shared_ptr<Object>> out;
  for (auto& [value, object] : handles_) out.push_back(std::move(object));
  handles_.clear();
  return out;
}

}  // namespace ppc::kernel
