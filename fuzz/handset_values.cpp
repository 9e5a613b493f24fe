// The whole handset reading stored values of any type and length: one device is booted (shell,
// Today screen with the suite's item, the resident program), and for each input the values are
// stored (see FuzzRecords.h) and the device runs two and a half seconds of virtual time, in which
// the Today screen asks the item whether it changed and the item reads, and repaints from, what
// was stored. The modules are not followed for coverage, but the sanitizers see every fault in
// them; the device must keep running.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "FuzzCheck.h"
#include "FuzzDevice.h"
#include "FuzzRecords.h"
#include "shell/Boot.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static std::unique_ptr<ppc::kernel::Device> device = [] {
    auto opened = fuzz::open_device();
    std::string error;
    FUZZ_CHECK(ppc::shell::boot_device(*opened, error), "the device boots");
    FUZZ_CHECK(opened->run_for(10'000).ok(), "the device runs after its boot");
    // Both deliverables must be up, or the inputs would exercise nothing of the suite.
    auto traced = [&](const char* kind, const char* needle) {
      for (const auto& event : opened->trace().events_of(kind))
        for (const auto& field : event.fields)
          if (field.second.find(needle) != std::string::npos) return true;
      return false;
    };
    FUZZ_CHECK(traced("today.load", "mobratoday"), "the Today screen loads the suite's item");
    FUZZ_CHECK(traced("process.start", "kivoplus"), "the resident program starts");
    return opened;
  }();
  fuzz::forget_values(*device);
  fuzz::store_values(*device, data, size);
  const auto result = device->run_for(2'500);
  if (!result.ok()) std::fprintf(stderr, "%s\n", result.report.c_str());
  FUZZ_CHECK(result.ok(), "the device keeps running");
  return 0;
}
