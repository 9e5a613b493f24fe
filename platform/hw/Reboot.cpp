#include "hw/Reboot.h"

#include <string>

#include "kernel/Current.h"
#include "kernel/Device.h"
#include "kernel/Process.h"
#include "ppc/hal.h"
#include "ppc/kernel.h"
#include "shell/Boot.h"

namespace ppc::hw {

namespace {

constexpr char16_t kRebootProgram[] = u"\\Windows\\reboot";
// How long the reset waits for the programs to end before it boots anyway.
constexpr DWORD kEndWaitMs = 30'000;
constexpr DWORD kPollMs = 20;

// Asks every other running process to end; returns how many have not ended yet.
int end_others(kernel::Device& device, DWORD self) {
  int running = 0;
  for (const auto& info : device.processes()) {
    if (info.ended || info.id == self) continue;
    ++running;
    std::lock_guard lock(device.kernel_lock());
    if (auto process = device.find_process(info.id)) device.terminate_process(*process, 0);
  }
  return running;
}

DWORD reboot(kernel::Device& device) {
  const DWORD self = GetCurrentProcessId();
  device.trace().record("reboot", {});
  for (DWORD waited = 0; end_others(device, self) > 0; waited += kPollMs) {
    if (waited >= kEndWaitMs) {
      device.trace().record("reboot.stuck", {{"waited_ms", std::to_string(waited)}});
      break;
    }
    Sleep(kPollMs);
  }
  std::string error;
  if (!shell::boot_device(device, error)) {
    device.trace().record("reboot.failed", {{"error", error}});
    return 1;
  }
  return 0;
}

}  // namespace

DWORD start_reboot(kernel::Device& device) {
  return device.spawn(kRebootProgram, u"", [&device] { return reboot(device); });
}

}  // namespace ppc::hw

BOOL KernelIoControl(DWORD ioControlCode, LPVOID, DWORD, LPVOID, DWORD, LPDWORD bytesReturned) {
  using namespace ppc;
  kernel::checkpoint();
  if (bytesReturned) *bytesReturned = 0;
  if (ioControlCode != IOCTL_HAL_REBOOT) {
    kernel::set_last_error(ERROR_NOT_SUPPORTED);
    return FALSE;
  }
  kernel::Device& device = kernel::current_device();
  if (!hw::start_reboot(device)) {
    kernel::set_last_error(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
  // The caller ends with every other program; it does not come back from a reset.
  for (;;) Sleep(INFINITE);
}
