// One simulated device for the fuzz targets that drive the suite's code, kept for the whole run
// (opening a device, or starting a program and loading its module, for every input would make
// the fuzzer crawl), and one program on it that runs the target's code input after input.
#pragma once

#include <atomic>
#include <functional>
#include <memory>

#include "kernel/Device.h"

namespace fuzz {

// A throwaway device (in-memory registry) with the built modules installed; exits the process
// when it cannot be opened, since no input could be tried then.
std::unique_ptr<ppc::kernel::Device> open_device();

// A program of the device that stays running, with the suite's instanceHandle set to its module
// (loaded for its resources), and runs one piece of work on its thread each time it is asked.
class FuzzProgram {
 public:
  FuzzProgram(ppc::kernel::Device& device, const char16_t* module);
  // Runs `body` on the program's thread and lets the device run until it is done; work that is
  // not done within an hour of virtual time is a hang and aborts.
  void run(const std::function<void()>& body);

 private:
  ppc::kernel::Device& device_;
  std::atomic<const std::function<void()>*> work_{nullptr};
  std::atomic<bool> done_{false};
};

}  // namespace fuzz
