#include "kernel/Module.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string_view>

namespace ppc::kernel {

namespace {

// Copies the file into an anonymous memory file: the dynamic loader treats each copy as a new
// object, with its own data and bss, and nothing is left on disk afterwards. The kernel moves the
// bytes from file to file; nothing is read into this process.
int private_copy(const std::filesystem::path& file, std::string& error) {
  const int in = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) {
    error = "cannot read module " + file.string();
    return -1;
  }
  struct stat status {};
  if (::fstat(in, &status) != 0) {
    ::close(in);
    error = "cannot read module " + file.string();
    return -1;
  }
  const int fd = memfd_create(file.filename().c_str(), MFD_CLOEXEC);
  if (fd < 0) {
    ::close(in);
    error = "cannot create a private copy of " + file.string();
    return -1;
  }
  const auto size = static_cast<std::size_t>(status.st_size);
  std::size_t done = 0;
  while (done < size) {
    ssize_t n = ::copy_file_range(in, nullptr, fd, nullptr, size - done, 0);
    // Not every pair of filesystems can copy inside the kernel; sendfile can between any two.
    if (n < 0 && (errno == EXDEV || errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP))
      n = ::sendfile(fd, in, nullptr, size - done);
    if (n <= 0) {
      ::close(in);
      ::close(fd);
      error = "cannot write a private copy of " + file.string();
      return -1;
    }
    done += static_cast<std::size_t>(n);
  }
  ::close(in);
  return fd;
}

// With PPC_MODULES_FROM_FILE=1 in the environment a module is mapped from its own file, so that
// profilers and debuggers find its symbols. A file is mapped once per host process, so a second
// process loading the same module while the first still holds it gets a private copy as usual.
bool load_from_file_requested() {
  const char* value = std::getenv("PPC_MODULES_FROM_FILE");
  return value && *value && std::string_view(value) != "0";
}

void* open_from_file(const std::filesystem::path& file) {
  if (void* already = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD)) {
    dlclose(already);
    return nullptr;
  }
  return dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
}

}  // namespace

std::shared_ptr<Module> Module::load(const std::filesystem::path& file, std::u16string device_path,
                                     std::string& error) {
  void* handle = load_from_file_requested() ? open_from_file(file) : nullptr;
  int fd = -1;
  if (!handle) {
    fd = private_copy(file, error);
    if (fd < 0) return nullptr;
    const std::string proc_path = "/proc/self/fd/" + std::to_string(fd);
    handle = dlopen(proc_path.c_str(), RTLD_NOW | RTLD_LOCAL);
  }
  if (!handle) {
    if (fd >= 0) ::close(fd);
    const char* why = dlerror();
    error = "cannot load module " + file.string() + ": " + (why ? why : "unknown error");
    return nullptr;
  }
  using Descriptor = const PpcModuleInfo* (*)();
  auto descriptor = reinterpret_cast<Descriptor>(dlsym(handle, PPC_MODULE_DESCRIPTOR_SYMBOL));
  const PpcModuleInfo* info = descriptor ? descriptor() : nullptr;
  if (!info || info->abi != PPC_MODULE_ABI) {
    dlclose(handle);
    if (fd >= 0) ::close(fd);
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
