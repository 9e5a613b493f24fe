// What the image tests share: opening a device on an image folder with the notes of how it
// opened, running the handset program, and value and file contents that tell generations apart.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "device/Device.h"
#include "kernel/Device.h"

namespace image_test {

struct OpenedImage {
  std::unique_ptr<ppc::kernel::Device> device;
  ppc::device::OpenNotes notes;
  std::string error;
};

// Opens a whole device (registry, files, personal information) on the image folder.
OpenedImage open_image(const std::filesystem::path& image);

// Shuts the device down, failing the test when it does not stop cleanly.
void shut_down(std::unique_ptr<ppc::kernel::Device>& device);

struct ProgramRun {
  int code = -1;
  std::string out;
  std::string err;
};
// Runs the handset program with these arguments and waits for it.
ProgramRun run_handset(const std::vector<std::string>& args);

// Bytes for item `index` of generation `generation`: the length varies with both, so a torn or
// mixed write cannot pass for a whole one.
std::vector<std::uint8_t> item_bytes(int index, int generation, std::size_t base_size);

// Every host file below `folder` whose name says a write was cut short (".~ppc..."), and
// everything in the staging folder, as paths relative to `folder`.
std::vector<std::string> leftover_writes(const std::filesystem::path& files);

}  // namespace image_test
