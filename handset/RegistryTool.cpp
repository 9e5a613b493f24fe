/*
 * Carries out the registry subcommand's three actions: print the registry or a key as text, import
 * a file, or show a key's contents. Each action checks its word and its argument count together,
 * so whatever fits none of them falls through to the usage text. Results go to out and problems to
 * err. The exit code is 0 for success, 1 for an action that failed and 2 for a wrong command line.
 */
#include "RegistryTool.h"

#include <fstream>
#include <sstream>

#include "RegistryText.h"
#include "kernel/Text.h"
#include "registry/RegistryLevers.h"

namespace handset {

int registry_tool(ppc::kernel::Device& device, const std::vector<std::string>& args,
                  std::ostream& out, std::ostream& err) {
  namespace reg = ppc::registry;
  const char* usage = "usage: handset reg export [KEY] | reg import FILE | reg query KEY [VALUE]";
  if (args.empty()) {
    err << usage << "\n";
    return 2;
  }
  // Shared by the actions that take a key. It tells a malformed key from a missing one, and key is
  // written only on success, so callers must stop when it returns false.
  auto open = [&](const std::string& text, KeyPath& key) {
    auto path = parse_key_path(text);
    if (!path) {
      err << "handset: not a registry key: " << text << "\n";
      return false;
    }
    if (!reg::key_exists(device, *path)) {
      err << "handset: no key " << text << "\n";
      return false;
    }
    key = *path;
    return true;
  };
  if (args[0] == "export" && args.size() <= 2) {
    if (args.size() == 1) {
      // The export is complete before anything is printed, so a failure leaves out empty.
      auto text = reg::export_reg(device);
      if (!text.ok()) {
        err << "handset: " << text.message() << "\n";
        return 1;
      }
      out << text.value();
      return 0;
    }
    KeyPath key{};
    if (!open(args[1], key)) return 1;
    auto text = reg::export_reg(device, key);
    if (!text.ok()) {
      err << "handset: " << text.message() << "\n";
      return 1;
    }
    out << text.value();
    return 0;
  }
  if (args[0] == "import" && args.size() == 2) {
    std::ifstream in(args[1]);
    if (!in) {
      err << "handset: cannot read " << args[1] << "\n";
      return 1;
    }
    std::stringstream text;
    text << in.rdbuf();
    // The file is handed over as one text, and the import's own message is put after the file name
    // if it is refused.
    auto summary = reg::import_reg(device, text.str());
    if (!summary.ok()) {
      err << "handset: " << args[1] << ": " << summary.message() << "\n";
      return 1;
    }
    out << "imported " << args[1] << ": " << summary.value().values_set << " values set, "
        << summary.value().keys_created << " keys created, " << summary.value().values_deleted
        << " values and " << summary.value().keys_deleted << " keys deleted\n";
    return 0;
  }
  if (args[0] == "query" && (args.size() == 2 || args.size() == 3)) {
    KeyPath key{};
    if (!open(args[1], key)) return 1;
    if (args.size() == 3) {
      auto value = reg::query_value(device, key, value_name(args[2]));
      if (!value.ok()) {
        err << "handset: no value " << args[2] << " in " << args[1] << "\n";
        return 1;
      }
      out << args[2] << " = " << describe_value(value.value().type, value.value().data) << "\n";
      return 0;
    }
    auto contents = reg::key_contents(device, key);
    if (!contents.ok()) {
      err << "handset: " << contents.message() << "\n";
      return 1;
    }
    // Subkeys come first, in brackets that set them apart from values. Only direct contents are
    // listed.
    for (const auto& sub : contents.value().subkeys)
      out << "[" << ppc::kernel::to_utf8(sub) << "]\n";
    for (const auto& value : contents.value().values) {
      // The default value has an empty name and is printed as @, the same spelling value_name
      // accepts, so a printed name can be used in the next query.
      const std::string name = value.name.empty() ? "@" : ppc::kernel::to_utf8(value.name);
      out << name << " = " << describe_value(value.type, value.data) << "\n";
    }
    return 0;
  }
  err << usage << "\n";
  return 2;
}

}  // namespace handset
