// A handset for the bench drivers, made as `handset boot` makes one: the built-in default image
// in a fresh temporary folder (a real SQLite registry), the suite's modules, booted and driven
// through the scenario command table, so that what is measured is what a person runs.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>
#include <string>

#include "ScriptRunner.h"
#include "kernel/Device.h"

namespace bench {

class BenchHandset {
 public:
  explicit BenchHandset(std::uint64_t seed = 1);
  ~BenchHandset();
  BenchHandset(const BenchHandset&) = delete;
  BenchHandset& operator=(const BenchHandset&) = delete;

  ppc::kernel::Device& device() { return *device_; }
  handset::ScriptContext& context() { return *context_; }
  const std::filesystem::path& image() const { return image_; }

  // Boots the device; the driver stops with a message when the boot fails.
  void boot();
  // Runs one scenario command line; the driver stops with a message when it fails.
  void command(const std::string& line);
  // Runs one scenario command line; what went wrong, or an empty string.
  std::string try_command(const std::string& line);
  // Runs `body` as a short program of the device and waits for its end.
  void program(const std::u16string& path, std::function<void()> body);

 private:
  std::filesystem::path folder_;
  std::filesystem::path image_;
  std::unique_ptr<ppc::kernel::Device> device_;
  std::ostringstream log_;
  std::unique_ptr<handset::ScriptContext> context_;
};

// Stops the driver with a message on stderr (exit code 2).
[[noreturn]] void fail(const std::string& what);

}  // namespace bench
