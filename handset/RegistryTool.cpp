#include "RegistryTool.h"

#include <fstream>
#include <sstream>

#include "RegistryText.h"
#include "kernel/Text.h"
#include "registry/Registry.h"

namespace handset {

int registry_tool(ppc::kernel::Device& device, const std::vector<std::string>& args,
                  std::ostream& out, std::ostream& err) {
  using ppc::registry::Registry;
  auto& registry = device.registry();
  const char* usage = "usage: handset reg export [KEY] | reg import FILE | reg query KEY [VALUE]";
  if (args.empty()) {
    err << usage << "\n";
    return 2;
  }
  auto open = [&](const std::string& text, ppc::registry::KeyId& key) {
    auto path = parse_key_path(text);
    if (!path) {
      err << "handset: not a registry key: " << text << "\n";
      return false;
    }
    auto opened = registry.open_key(Registry::root(path->root), path->path);
    if (!opened.ok()) {
      err << "handset: no key " << text << "\n";
      return false;
    }
    key = opened.value();
    return true;
  };
  if (args[0] == "export" && args.size() <= 2) {
    if (args.size() == 1) {
      auto text = registry.export_all();
      if (!text.ok()) {
        err << "handset: " << text.message() << "\n";
        return 1;
      }
      out << text.value();
      return 0;
    }
    ppc::registry::KeyId key{};
    if (!open(args[1], key)) return 1;
    auto text = registry.export_reg(key);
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
    auto summary = registry.import_reg(text.str());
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
    ppc::registry::KeyId key{};
    if (!open(args[1], key)) return 1;
    if (args.size() == 3) {
      auto value = registry.query_value(key, value_name(args[2]));
      if (!value.ok()) {
        err << "handset: no value " << args[2] << " in " << args[1] << "\n";
        return 1;
      }
      out << args[2] << " = " << describe_value(value.value().type, value.value().data) << "\n";
      return 0;
    }
    for (std::size_t i = 0;; ++i) {
      auto sub = registry.subkey_at(key, i);
      if (!sub.ok()) break;
      out << "[" << ppc::kernel::to_utf8(sub.value()) << "]\n";
    }
    for (std::size_t i = 0;; ++i) {
      auto value = registry.value_at(key, i);
      if (!value.ok()) break;
      const std::string name = value.value().name.empty() ? "@" : ppc::kernel::to_utf8(value.value().name);
      out << name << " = " << describe_value(value.value().type, value.value().data) << "\n";
    }
    return 0;
  }
  err << usage << "\n";
  return 2;
}

}  // namespace handset
