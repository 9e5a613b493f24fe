/*
 * Sets up a device in its own temporary folder, drives it through script commands and removes the
 * folder at the end. The constructor opens the device and builds a script context on it; `boot`
 * and the command methods then go through that context. Failures come back as text, empty meaning
 * success, and all but `try_command` hand them to `fail`, which ends the process.
 */
#include "support/BenchHandset.h"

#include <stdlib.h>

#include <cstdio>
#include <cstdlib>

#include "device/Device.h"

namespace bench {

void fail(const std::string& what) {
  std::fprintf(stderr, "bench: %s\n", what.c_str());
  std::exit(2);
}

BenchHandset::BenchHandset(std::uint64_t seed) {
  std::string pattern = (std::filesystem::temp_directory_path() / "ppc-bench-XXXXXX").string();
  // `mkdtemp` replaces the X's in place, so `pattern` holds the real folder name afterwards.
  if (mkdtemp(pattern.data()) == nullptr) fail("cannot make a temporary folder");
  folder_ = pattern;
  image_ = folder_ / "device";
  ppc::kernel::DeviceOptions options;
  options.image = image_;
  options.seed = seed;
  options.mode = ppc::kernel::SchedulerMode::Serial;
  const char* modules = std::getenv("PPC_MODULE_DIR");
  // A non-empty environment variable wins over the path built in at compile time.
  options.module_dir = modules && *modules ? modules : PPC_MODULE_DIR;
  std::string error;
  device_ = ppc::device::open_device(options, error);
  if (!device_) fail("cannot open the device: " + error);
  context_ = std::make_unique<handset::ScriptContext>(*device_, ".", log_);
}

BenchHandset::~BenchHandset() {
  // The context was built on the device, so it goes first; the device is shut down and released
  // before its image folder is deleted.
  context_.reset();
  if (device_) device_->shutdown();
  device_.reset();
  std::error_code ignored;
  std::filesystem::remove_all(folder_, ignored);
}

void BenchHandset::boot() {
  const std::string failure = handset::run_command(*context_, {"boot"});
  if (!failure.empty()) fail("boot: " + failure);
}

std::string BenchHandset::try_command(const std::string& line) {
  return handset::run_command_line(*context_, line);
}

void BenchHandset::command(const std::string& line) {
  const std::string failure = try_command(line);
  if (!failure.empty()) fail(line + ": " + failure);
}

void BenchHandset::program(const std::u16string& path, std::function<void()> body) {
  const std::string failure = context_->run_program(path, std::move(body));
  if (!failure.empty()) fail(failure);
}

}  // namespace bench
