// Device paths (UTF-16LE input, both wildcard modes): a path that parses is made of plain host
// file names only (none empty, `.` or `..`, none with a separator, a colon or a control
// character), fits the device's length, and its canonical spelling parses to the same names.
#include <cstdint>
#include <string>

#include "FuzzCheck.h"
#include "fs/DevicePath.h"

using ppc::fs::DevicePath;
using ppc::fs::Wildcards;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::u16string text;
  for (std::size_t i = 0; i + 1 < size; i += 2)
    text.push_back(static_cast<char16_t>(data[i] | data[i + 1] << 8));
  for (const Wildcards wildcards : {Wildcards::Refused, Wildcards::Allowed}) {
    auto parsed = DevicePath::parse(text, wildcards);
    if (!parsed.ok()) continue;
    const DevicePath& path = *parsed;
    for (const std::u16string& name : path.names()) {
      FUZZ_CHECK(!name.empty() && name != u"." && name != u"..", "no name leaves its folder");
      for (char16_t unit : name) {
        FUZZ_CHECK(unit != u'\\' && unit != u'/' && unit != u':' && unit >= 0x20 && unit != 0x7F,
                   "a name holds no separator, colon or control character");
      }
    }
    const std::u16string canonical = path.to_string();
    // A path written without its leading `\` may take the device's whole length; its canonical
    // spelling is one longer.
    FUZZ_CHECK(canonical.size() <= ppc::fs::kMaxDevicePath + 1, "a path fits the device");
    if (canonical.size() <= ppc::fs::kMaxDevicePath) {
      auto again = DevicePath::parse(canonical, wildcards);
      FUZZ_CHECK(again.ok() && again->names() == path.names(), "the canonical spelling reads back");
    }
    if (!path.is_root()) (void)path.parent().to_string();
  }
  return 0;
}
