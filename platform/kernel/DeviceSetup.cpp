// Putting a device together: its image folder, the platform layers' state, and the default
// content of a new image. Kept apart from the kernel so that the kernel knows the other layers
// only by name.
#include <unistd.h>

#include <cstdlib>
#include <system_error>

#include "fs/FileSystem.h"
#include "gdi/Gdi.h"
#include "hw/Hardware.h"
#include "kernel/Current.h"
#include "kernel/DefaultImage.h"
#include "kernel/Device.h"
#include "registry/Registry.h"
#include "telephony/RemoteAccess.h"
#include "user/WindowManager.h"

namespace ppc::kernel {

namespace {

// The handset keeps its master volume across restarts in the sound settings.
void restore_hardware_state(Device& device) {
  auto& registry = device.registry();
  auto key = registry.open_key(registry::Registry::root(registry::Root::CurrentUser),
                               u"ControlPanel\\Volume");
  if (!key.ok()) return;
  auto value = registry.query_value(key.value(), u"Volume");
  // Anything but a four-byte REG_DWORD is ignored, and the hardware keeps the volume it started
  // with.
  if (!value.ok() || value.value().type != REG_DWORD || value.value().data.size() != 4) return;
  const auto& d = value.value().data;
  // The bytes are stored lowest first: 34 12 00 80 gives 0x80001234. The top byte is converted to
  // DWORD before the shift, since as an int a value of 0x80 or more would run into the sign bit.
  device.hardware().set_master_volume(static_cast<DWORD>(d[0] | d[1] << 8 | d[2] << 16) |
                                      static_cast<DWORD>(d[3]) << 24);
}

}  // namespace

// Sets up the kernel parts alone; open() adds the services afterwards.
Device::Device(const DeviceOptions& options)
    : options_(options), trace_([this] { return clock_.now_ms(); }) {
  scheduler_ = std::make_unique<Scheduler>(clock_, options.mode, options.seed);
  scheduler_->set_reaper([this] { reap(); });
}

// Returns null with `error` set on failure. The half-built device is then destroyed by its
// unique_ptr, which also removes a temporary folder already made.
std::unique_ptr<Device> Device::open(const DeviceOptions& options, std::string& error) {
  std::unique_ptr<Device> device(new Device(options));
  std::filesystem::path image = options.image;
  bool fresh = false;
  std::error_code ec;
  if (image.empty()) {
    // mkdtemp writes the chosen name over the X's, so the pattern must be a writable array.
    char pattern[] = "/tmp/ppc-device-XXXXXX";
    if (!mkdtemp(pattern)) {
      error = "cannot create a temporary device image";
      return nullptr;
    }
    device->temporary_image_ = pattern;
    std::filesystem::create_directories(device->temporary_image_ / "files", ec);
    device->registry_ = registry::Registry::in_memory();
    fresh = true;
  } else {
    // Tested before the registry is opened, as opening may create the file and hide that the image
    // is new.
    fresh = !std::filesystem::exists(image / "registry.db");
    std::filesystem::create_directories(image / "files", ec);
    if (ec) {
      error = "cannot create the device image folder " + image.string() + ": " + ec.message();
      return nullptr;
    }
    auto opened = registry::Registry::open(image / "registry.db");
    if (!opened.ok()) {
      error = opened.message();
      return nullptr;
    }
    device->registry_ = std::move(opened).value();
  }
  const auto files_root = (image.empty() ? device->temporary_image_ : image) / "files";
  try {
    device->files_ = std::make_unique<fs::FileSystem>(files_root);
  } catch (const std::system_error& e) {
    error = "cannot open the device's files " + files_root.string() + ": " + e.what();
    return nullptr;
  }
  device->gdi_ = std::make_unique<gdi::Gdi>(options.screen_width, options.screen_height);
  // The window manager receives the device itself, so it is made once the registry, files and
  // drawing exist.
  device->windows_ = std::make_unique<user::WindowManager>(*device);
  device->hardware_ = std::make_unique<hw::Hardware>(device->trace_);
  device->remote_access_ = std::make_unique<telephony::RemoteAccess>(device->trace_);
  install_default_programs(*device);
  if (fresh && !populate_default_image(*device, error)) return nullptr;
  // Comes after the default content is written, so a volume set there is picked up as well.
  restore_hardware_state(*device);
  return device;
}

Device::~Device() {
  // Threads must have ended before the folder is removed, as they may still be using its files.
  shutdown();
  // Set only when open() was given no image, so a caller's own folder is never deleted. The
  // error_code form keeps a failed removal from throwing out of the destructor.
  if (!temporary_image_.empty()) {
    std::error_code ec;
    std::filesystem::remove_all(temporary_image_, ec);
  }
}

}  // namespace ppc::kernel

namespace ppc::registry {
// The accessors from here on keep nothing between calls: each asks current_device() again, so with
// two devices in one host process each caller reaches its own device's service.
Registry& current_registry() { return kernel::current_device().registry(); }
}  // namespace ppc::registry
namespace ppc::fs {
FileSystem& current_files() { return kernel::current_device().files(); }
}  // namespace ppc::fs
namespace ppc::gdi {
Gdi& current_gdi() { return kernel::current_device().gdi(); }
}  // namespace ppc::gdi
namespace ppc::hw {
Hardware& current_hardware() { return kernel::current_device().hardware(); }
}  // namespace ppc::hw
