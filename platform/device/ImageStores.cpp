/*
 * Decides whether an image has to be made, marks its making, and opens its registry and PIM
 * stores. A making runs from begin_making_image to finish_making_image, and the marker file that
 * exists between them is what image_needs_making finds after an interruption. open_image_stores
 * tries both stores for writing and, for an existing image, falls back to reading both when space
 * runs out; the caller gets either a complete pair or false with a message.
 */
#include "device/ImageStores.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "registry/SqliteOpen.h"

namespace ppc::device {
namespace {

std::string full_disk_notice(const std::filesystem::path& image) {
  return "the disk that holds the device image " + image.string() +
         " is full: the device is opened read-only, and every change fails with error 112 "
         "(disk full) until space is freed there";
}

// Makes a name change in `folder` survive a power loss.
void sync_folder(const std::filesystem::path& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

bool image_needs_making(const std::filesystem::path& image) {
  std::error_code ec;
  // The marker counts even when registry.db exists, because the registry appears before the later
  // steps are done.
  return !std::filesystem::exists(image / "registry.db", ec) ||
         std::filesystem::exists(image / kUnfinishedImageMarker, ec);
}

bool begin_making_image(const std::filesystem::path& image, std::string& error) {
  const auto marker = image / kUnfinishedImageMarker;
  // Without O_EXCL a marker left by an interrupted making is simply opened again; O_NOFOLLOW
  // refuses a symbolic link under that name.
  const int fd = ::open(marker.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) {
    error = "cannot create the device image " + image.string() + ": " +
            (errno == ENOSPC || errno == EDQUOT ? "the disk is full" : std::strerror(errno));
    return false;
  }
  ::fsync(fd);
  ::close(fd);
  // Syncing the file does not by itself secure its name, so the folder is synced too.
  sync_folder(image);
  return true;
}

void finish_making_image(const std::filesystem::path& image) {
  std::error_code ec;
  std::filesystem::remove(image / kUnfinishedImageMarker, ec);
  // Without this a power loss could bring the marker back, and the finished image would be made
  // again.
  sync_folder(image);
}

bool open_image_stores(const std::filesystem::path& image, bool creating, ImageStores& stores,
                       std::string& error) {
  const auto registry_file = image / "registry.db";
  const auto pim_file = image / "pim.db";
  bool full = registry::disk_full(image, kDiskFullReserve);
  if (full && creating) {
    error = "cannot create the device image " + image.string() + ": the disk is full";
    return false;
  }
  if (!full) {
    auto opened = registry::Registry::open(registry_file);
    if (opened.ok()) {
      bool out_of_space = false;
      stores.pim = pim::PimStore::open(pim_file, error, registry::Access::ReadWrite, &out_of_space);
      if (stores.pim) {
        // The registry is handed over only once the PIM store is open too.
        stores.registry = std::move(opened).value();
        return true;
      }
      // Only a lack of space leads on to the read-only opening; another failure ends here, with
      // error as PimStore::open left it.
      if (!out_of_space) return false;
    } else if (opened.code() != ERROR_DISK_FULL) {
      error = opened.message();
      return false;
    }
    if (creating) {
      error = "cannot create the device image " + image.string() + ": the disk is full";
      return false;
    }
    full = true;
  }

  // A full disk: both stores as they are, every change refused as a full disk refuses it.
  registry::OpenOptions read_only;
  read_only.access = registry::Access::ReadOnly;
  read_only.refusal = ERROR_DISK_FULL;
  auto opened = registry::Registry::open(registry_file, read_only);
  if (!opened.ok()) {
    error = "the disk that holds the device image " + image.string() +
            " is full, and the image cannot be read either: " + opened.message();
    return false;
  }
  std::error_code ec;
  if (std::filesystem::exists(pim_file, ec)) {
    stores.pim = pim::PimStore::open(pim_file, error, registry::Access::ReadOnly);
  } else {
    // Never made: an empty store in memory stands in, refusing writes as the disk would.
    stores.pim = pim::PimStore::open({}, error, registry::Access::ReadOnly);
  }
  if (!stores.pim) {
    // The right side is built before the assignment, so the store's own message is kept at the end
    // of the new one.
    error = "the disk that holds the device image " + image.string() +
            " is full, and the image cannot be read either: " + error;
    return false;
  }
  stores.registry = std::move(opened).value();
  stores.disk_full = true;
  stores.notice = full_disk_notice(image);
  return true;
}

}  // namespace ppc::device
