/*
 * Opens simulated devices for tests, runs a function as a process on one, and manages temporary
 * folders. Failures are recorded in the running test, and the helpers still return a value.
 */
#include "support/TestDevice.h"

#include <cstdlib>

#include "device/Device.h"

namespace ppc::test {

std::unique_ptr<kernel::Device> make_device(const TestDeviceOptions& options) {
  kernel::DeviceOptions device_options;
  device_options.image = options.image;
  device_options.seed = options.seed;
  device_options.mode = options.parallel_from_environment
                            ? kernel::DeviceOptions::mode_from_environment()
                            : kernel::SchedulerMode::Serial;
#ifdef PPC_MODULE_DIR
  device_options.module_dir = PPC_MODULE_DIR;
#endif
  std::string error;
  auto device = device::open_device(device_options, error);
  if (!device) ADD_FAILURE() << "cannot open the device: " << error;
  return device;
}

DWORD run_in_process(kernel::Device& device, std::function<DWORD()> body, std::uint64_t bound_ms) {
  DWORD pid = device.spawn(u"\\Windows\\test.exe", u"", std::move(body));
  EXPECT_NE(pid, 0u);
  auto result = device.run_until(
      [&] {
        auto info = device.process_info(pid);
        return info && info->ended;
      },
      bound_ms);
  EXPECT_TRUE(result.ok()) << kernel::to_string(result.status) << "\n" << result.report;
  auto info = device.process_info(pid);
  // STILL_ACTIVE stands in for the exit code when the device has no record of the process.
  return info ? info->exit_code : STILL_ACTIVE;
}

TempDir::TempDir() {
  // mkdtemp replaces the X characters in place, so the pattern has to be a writable array.
  char pattern[] = "/tmp/ppc-test-XXXXXX";
  path_ = mkdtemp(pattern);
}

TempDir::~TempDir() {
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

}  // namespace ppc::test
