#include "kernel/Module.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <fstream>
#include <vector>

namespace ppc::kernel {

namespace {

// Copies the file into an anonymous memory file: the dynamic loader treats each copy as a new
// object, with its own data and bss, and nothing is left on disk afterwards.
int private_copy(const std::filesystem::path& file, std::string& error) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = "cannot read module " + file.string();
    return -1;
  }
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  int fd = memfd_create(file.filename().c_str(), MFD_CLOEXEC);
  if (fd < 0) {
    error = "cannot create a private copy of " + file.string();
    return -1;
  }
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n <= 0) {
      ::close(fd);
      error = "cannot write a private copy of " + file.string();
      return -1;
    }
    done += static_cast<std::size_t>(n);
  }
  return fd;
}

}  // namespace

std::shared_ptr<Module> Module::load(const std::filesystem::path& file, std::u16string device_path,
                                     std::string& error) {
  int fd = private_copy(file, error);
  if (fd < 0) return nullptr;
  std::string proc_path = "/proc/self/fd/" + std::to_string(fd);
  void* handle = dlopen(proc_path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    ::close(fd);
    const char* why = dlerror();
    error = "cannot load module " + file.string() + ": " + (why ? why : "unknown error");
    return nullptr;
  }
  using Descriptor = const PpcModuleInfo* (*)();
  auto descriptor = reinterpret_cast<Descriptor>(dlsym(handle, PPC_MODULE_DESCRIPTOR_SYMBOL));
  const PpcModuleInfo* info = descriptor ? descriptor() : nullptr;
  if (!info || info->abi != PPC_MODULE_ABI) {
    dlclose(handle);
    ::close(fd);
    error = "module " + file.string() + " has no valid descriptor";
    return nullptr;
  }
  std::shared_ptr<Module> module(new Module());
  module->handle_ = handle;
  module->fd_ = fd;
  module->info_ = info;
  module->device_path_ = std::move(device_path);
  module->file_ = file;
  return module;
}

std::shared_ptr<Module> Module::builtin(const PpcModuleInfo& info, std::u16string device_path) {
  std::shared_ptr<Module> module(new Module());
  module->info_ = &info;
  module->device_path_ = std::move(device_path);
  return module;
}

Module::~Module() {
  if (handle_) dlclose(handle_);
  if (fd_ >= 0) ::close(fd_);
}

FARPROC Module::export_by_ordinal(WORD ordinal) const {
  for (DWORD i = 0; i < info_->exportCount; ++i)
    if (info_->exports[i].ordinal == ordinal) return info_->exports[i].function;
  return nullptr;
}

const PpcResource* Module::find_resource(WORD type, WORD id, WORD language) const {
  const PpcResource* neutral = nullptr;
  const PpcResource* any = nullptr;
  for (DWORD i = 0; i < info_->resourceCount; ++i) {
    const PpcResource& r = info_->resources[i];
    if (r.type != type || r.id != id) continue;
    if (r.language == language) return &r;
    if (r.language == 0 && !neutral) neutral = &r;
    if (!any) any = &r;
  }
  return neutral ? neutral : any;
}

}  // namespace ppc::kernel
