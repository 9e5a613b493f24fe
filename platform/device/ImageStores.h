// The device image's two databases, the registry (registry.db) and the personal information
// store (pim.db), opened together: for writing, or both read-only when the disk that holds the
// image is full, so that a handset on a full disk still starts, shows what it holds and can be
// exported, while every change fails with ERROR_DISK_FULL (and is traced) instead of being
// half made.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "pim/PimStore.h"
#include "registry/Registry.h"

namespace ppc::device {

// Below this much free space the disk counts as full: the registry's log and its index alone
// need about as much to be opened for writing.
inline constexpr std::uint64_t kDiskFullReserve = 64 * 1024;

struct ImageStores {
  std::unique_ptr<registry::Registry> registry;
  std::unique_ptr<pim::PimStore> pim;
  // Opened read-only because the disk is full; `notice` says so for the person at the handset.
  bool disk_full = false;
  std::string notice;
};

// A new image is made in steps (the stores, the default registry, the default files); this file
// in the image folder says the steps have not all been done, so that an opening cut short (a
// kill, a power loss) is done again from the start at the next opening, and a finished one
// never again.
inline constexpr char kUnfinishedImageMarker[] = "image-unfinished";

// Whether the image folder holds no image yet, or one whose making was cut short.
bool image_needs_making(const std::filesystem::path& image);
// Marks the image as being made (durably, before anything else is written); false with `error`.
bool begin_making_image(const std::filesystem::path& image, std::string& error);
// Marks it made.
void finish_making_image(const std::filesystem::path& image);

// Opens both stores of the image folder. `creating` says the image is new (no registry yet): a
// new image cannot be made on a full disk. False with `error` set when the image cannot be
// used; it is left as it is.
bool open_image_stores(const std::filesystem::path& image, bool creating, ImageStores& stores,
                       std::string& error);

}  // namespace ppc::device
