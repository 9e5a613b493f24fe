// The .reg text parser and importer: any text either fails with a line number, or imports; an
// import exported again gives text that imports to the same registry and exports to the same
// bytes (export followed by import reproduces every byte).
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzCheck.h"
#include "registry/RegText.h"
#include "registry/Registry.h"

using ppc::registry::Registry;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  auto parsed = ppc::registry::parse_reg(text);
  if (!parsed.ok()) {
    FUZZ_CHECK(parsed.status().message().rfind("line ", 0) == 0, "a parse error names its line");
    return 0;
  }
  auto registry = Registry::in_memory();
  auto imported = registry->import_reg(text);
  if (!imported.ok()) {
    FUZZ_CHECK(imported.status().message().rfind("line ", 0) == 0,
               "an import error names its line");
    return 0;
  }
  auto first = registry->export_all();
  FUZZ_CHECK(first.ok(), "an imported registry exports");
  auto again = Registry::in_memory();
  auto reimported = again->import_reg(*first);
  if (!reimported.ok()) std::fprintf(stderr, "%s\n", reimported.status().message().c_str());
  FUZZ_CHECK(reimported.ok(), "exported text imports");
  auto second = again->export_all();
  FUZZ_CHECK(second.ok(), "a re-imported registry exports");
  FUZZ_CHECK(*first == *second, "export, import and export again give the same text");
  return 0;
}
