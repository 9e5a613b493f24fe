// Devices for tests: a throwaway device (in-memory registry, temporary files) or one on an image
// folder, with the test modules installed, and helpers to run code as a simulated process.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "kernel/Device.h"

namespace ppc::test {

struct TestDeviceOptions {
  std::filesystem::path image;
  std::uint64_t seed = 1;
  bool parallel_from_environment = true;
};

std::unique_ptr<kernel::Device> make_device(const TestDeviceOptions& options = {});

// Runs `body` as the first thread of a new simulated process and lets the device run until that
// process has ended (bounded by `bound_ms` of virtual time). Returns the process's exit code.
DWORD run_in_process(kernel::Device& device, std::function<DWORD()> body,
                     std::uint64_t bound_ms = 3'600'000);

// A fresh temporary folder, removed when the object goes.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace ppc::test
