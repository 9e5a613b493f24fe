/*
 * Sets up the simulated device and keeps one program on it that polls for work. The caller
 * publishes a pointer to its work and runs the device until the program reports it done; two
 * atomics carry that handshake. The program's thread uses this object, so the object must outlive
 * it.
 */
#include "FuzzDevice.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "FuzzCheck.h"
#include "Resident.h"
#include "device/Device.h"

namespace fuzz {

std::unique_ptr<ppc::kernel::Device> open_device() {
  ppc::kernel::DeviceOptions options;
  options.module_dir = FUZZ_MODULE_DIR;
  std::string error;
  auto device = ppc::device::open_device(options, error);
  if (!device) {
    std::fprintf(stderr, "cannot open the device: %s\n", error.c_str());
    std::exit(2);
  }
  return device;
}

FuzzProgram::FuzzProgram(ppc::kernel::Device& device, const char16_t* module) : device_(device) {
  const DWORD pid = device.spawn(u"\\Windows\\fuzz.exe", u"", [this, module] {
    instanceHandle = LoadLibraryW(module);
    FUZZ_CHECK(instanceHandle != nullptr, "the suite's module is installed");
    // Waits in virtual time, so that the device stands still between inputs.
    for (;;) {
      if (const std::function<void()>* work = work_.load()) {
        (*work)();
        // Cleared before `done_` is set: once `done_` is seen, the caller may return and its body
        // may be gone.
        work_ = nullptr;
        done_ = true;
      } else {
        Sleep(100);
      }
    }
    return DWORD{0};
  });
  FUZZ_CHECK(pid != 0, "the program starts");
}

void FuzzProgram::run(const std::function<void()>& body) {
  done_ = false;
  work_ = &body;
  auto result = device_.run_until([this] { return done_.load(); }, 3'600'000);
  if (!result.ok()) std::fprintf(stderr, "%s\n", result.report.c_str());
  FUZZ_CHECK(result.ok() && done_.load(), "the work is done");
}

}  // namespace fuzz
