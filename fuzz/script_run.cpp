// Scenario script lines run for real against one device that is never booted: every command
// that neither boots, lets time pass, writes host files nor starts programs runs with whatever
// arguments the input gives (registry and file changes, expectations, stylus and keys, device
// levers). A line may fail with a message; it must not crash, hang or stop the device.
#include <cstdint>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "FuzzCheck.h"
#include "FuzzDevice.h"
#include "Script.h"
#include "ScriptRunner.h"

namespace {

// Commands that boot, pass time, write outside the device or start programs (whose windows
// would then take any message a later line posts, pointers included).
const std::set<std::string> kLeftOut = {
    "boot", "wait",      "screenshot", "ui dump", "start",       "window open", "inbox open",
    "post", "messenger", "phone",      "call",    "sms receive", "today reload"};

constexpr int kMostLines = 32;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static std::unique_ptr<ppc::kernel::Device> device = fuzz::open_device();
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<handset::ScriptLine> lines;
  std::string error;
  if (!handset::parse_script(text, lines, error)) return 0;
  std::ostringstream log;
  handset::ScriptContext context(*device, "/nonexistent", log);
  int run = 0;
  for (const handset::ScriptLine& line : lines) {
    std::size_t name_tokens = 0;
    const handset::CommandSpec* command = handset::script_commands().find(line, name_tokens);
    if (!command || kLeftOut.count(command->name)) continue;
    if (++run > kMostLines) break;
    (void)command->handler(context, line);
    log.str({});
  }
  FUZZ_CHECK(device->run_for(0).ok(), "the device still runs");
  return 0;
}
