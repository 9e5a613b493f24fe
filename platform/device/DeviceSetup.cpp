#include <unistd.h>

#include <system_error>

#include "device/DefaultImage.h"
#include "device/Device.h"
#include "device/ImageStores.h"
#include "fs/FileSystem.h"
#include "gdi/Gdi.h"
#include "hw/Hardware.h"
#include "pim/PimStore.h"
#include "registry/Registry.h"
#include "telephony/RemoteAccess.h"
#include "telephony/Telephony.h"
#include "user/WindowManager.h"

namespace ppc::device {

namespace {

// A throwaway image folder, removed when the device goes, after every service has closed it.
struct TemporaryImage {
  std::filesystem::path path;
  ~TemporaryImage() {
    if (path.empty()) return;
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
};

// The services of one device, in the order they are created; C++ destroys them in reverse.
struct Services : kernel::ServiceOwner {
  TemporaryImage temporary_image;
  std::unique_ptr<registry::Registry> registry;
  std::unique_ptr<fs::FileSystem> files;
  std::unique_ptr<gdi::Gdi> gdi;
  std::unique_ptr<user::WindowManager> windows;
  std::unique_ptr<hw::Hardware> hardware;
  std::unique_ptr<telephony::RemoteAccess> remote_access;
  std::unique_ptr<telephony::Telephony> telephony;
  std::unique_ptr<pim::PimStore> pim;
};

// The handset keeps its master volume across restarts in the sound settings.
void restore_hardware_state(kernel::Device& device) {
  auto& registry = device.registry();
  auto key = registry.open_key(registry::Registry::root(registry::Root::CurrentUser),
                               u"ControlPanel\\Volume");
  if (!key.ok()) return;
  auto value = registry.query_value(key.value(), u"Volume");
  if (!value.ok() || value.value().type != REG_DWORD || value.value().data.size() != 4) return;
  const auto& d = value.value().data;
  device.hardware().set_master_volume(static_cast<DWORD>(d[0] | d[1] << 8 | d[2] << 16) |
                                      static_cast<DWORD>(d[3]) << 24);
}

}  // namespace

std::unique_ptr<kernel::Device> open_device(const kernel::DeviceOptions& options,
                                            std::string& error, OpenNotes* notes) {
  auto device = std::make_unique<kernel::Device>(options);
  auto services = std::make_unique<Services>();
  ImageStores stores;
  std::filesystem::path image = options.image;
  bool fresh = false;
  std::error_code ec;
  if (image.empty()) {
    char pattern[] = "/tmp/ppc-device-XXXXXX";
    if (!mkdtemp(pattern)) {
      error = "cannot create a temporary device image";
      return nullptr;
    }
    services->temporary_image.path = pattern;
    image = pattern;
    std::filesystem::create_directories(image / "files", ec);
    services->registry = registry::Registry::in_memory();
    fresh = true;
  } else {
    fresh = image_needs_making(image);
    std::filesystem::create_directories(image / "files", ec);
    if (ec) {
      error = "cannot create the device image folder " + image.string() + ": " + ec.message();
      return nullptr;
    }
    if (fresh && !begin_making_image(image, error)) return nullptr;
    if (!open_image_stores(image, fresh, stores, error)) return nullptr;
    services->registry = std::move(stores.registry);
  }
  // The services go to the device first, so that each one is reachable through the device as
  // soon as it exists.
  Services& made = *services;
  device->own_services(std::move(services));
  kernel::ServiceTable& table = device->services();
  table.registry = made.registry.get();
  const auto files_root = image / "files";
  try {
    made.files = std::make_unique<fs::FileSystem>(files_root);
  } catch (const std::system_error& e) {
    error = "cannot open the device's files " + files_root.string() + ": " + e.what();
    return nullptr;
  }
  table.files = made.files.get();
  if (stores.disk_full) {
    made.files->refuse_changes(ERROR_DISK_FULL);
    device->trace().record("device.read-only",
                           {{"reason", "disk full"}, {"image", image.string()}});
    if (notes) notes->read_only = stores.notice;
  }
  made.gdi = std::make_unique<gdi::Gdi>(options.screen_width, options.screen_height);
  table.gdi = made.gdi.get();
  made.windows = std::make_unique<user::WindowManager>(*device);
  table.windows = made.windows.get();
  made.hardware = std::make_unique<hw::Hardware>(device->trace());
  table.hardware = made.hardware.get();
  made.remote_access = std::make_unique<telephony::RemoteAccess>(device->trace());
  table.remote_access = made.remote_access.get();
  // The cellular network and the line devices; their state is read from the image's registry.
  made.telephony = std::make_unique<telephony::Telephony>(*device);
  table.telephony = made.telephony.get();
  // Contacts and text messages live beside the registry in the image; a throwaway device keeps
  // them in memory.
  made.pim = options.image.empty() ? pim::PimStore::open({}, error) : std::move(stores.pim);
  if (!made.pim) return nullptr;
  table.pim = made.pim.get();
  install_default_programs(*device);
  if (fresh && !populate_default_image(*device, error)) return nullptr;
  if (fresh && !options.image.empty()) finish_making_image(image);
  restore_hardware_state(*device);
  return device;
}

}  // namespace ppc::device
