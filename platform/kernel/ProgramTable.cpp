/*
 * Maps device paths to the code behind them, as a list filled by the add functions and searched by
 * resolve. Resolve turns a loosely written name into an ordered list of full paths and returns the
 * first entry that matches both a path and the wanted sort, library or program.
 */
#include "kernel/ProgramTable.h"

#include "kernel/Text.h"

namespace ppc::kernel {

void ProgramTable::add_builtin(std::u16string device_path,
                               std::function<DWORD(const std::u16string&)> main) {
  ProgramEntry entry;
  entry.device_path = std::move(device_path);
  entry.kind = ProgramEntry::Kind::Builtin;
  entry.builtin = std::move(main);
  entries_.push_back(std::move(entry));
}

void ProgramTable::add_module(std::u16string device_path, std::filesystem::path file,
                              bool library) {
  ProgramEntry entry;
  entry.device_path = std::move(device_path);
  entry.kind = ProgramEntry::Kind::Module;
  entry.library = library;
  entry.module_file = std::move(file);
  entries_.push_back(std::move(entry));
}

void ProgramTable::add_builtin_library(std::u16string device_path, const PpcModuleInfo& info) {
  ProgramEntry entry;
  entry.device_path = std::move(device_path);
  entry.kind = ProgramEntry::Kind::Builtin;
  entry.library = true;
  // Only the address is kept, so the descriptor must outlive the table and the entry copies that
  // resolve returns.
  entry.builtin_library = &info;
  entries_.push_back(std::move(entry));
}

// With duplicate paths the entry added first wins.
const ProgramEntry* ProgramTable::find_exact(std::u16string_view path) const {
  for (const auto& entry : entries_)
    if (equal_folded(entry.device_path, path)) return &entry;
  return nullptr;
}

std::optional<ProgramEntry> ProgramTable::resolve(std::u16string_view path, bool library) const {
  if (path.empty()) return std::nullopt;
  std::u16string name(path);
  std::vector<std::u16string> candidates;
  const bool has_dir = name.find(u'\\') != std::u16string::npos;
  const auto slash = name.rfind(u'\\');
  // The search for a dot starts at the last backslash, so a dot in a directory name is no
  // extension: "\My.Dir\tool" still gets ".exe" tried.
  const bool has_ext =
      name.find(u'.', slash == std::u16string::npos ? 0 : slash) != std::u16string::npos;
  const std::u16string ext = library ? u".dll" : u".exe";
  auto add_forms = [&](const std::u16string& base) {
    candidates.push_back(base);
    if (!has_ext) candidates.push_back(base + ext);
  };
  if (has_dir) {
    add_forms(name[0] == u'\\' ? name : u"\\" + name);
  } else {
    // A bare "tool" yields, in order, \Windows\tool, \Windows\tool.exe, \tool and \tool.exe.
    add_forms(u"\\Windows\\" + name);
    add_forms(u"\\" + name);
  }
  // An entry of the wrong sort does not end the search; the next candidate is tried. The result is
  // a copy, so it stays valid when the table grows.
  for (const auto& candidate : candidates)
    if (const ProgramEntry* entry = find_exact(candidate))
      if (entry->library == library) return *entry;
  return std::nullopt;
}

}  // namespace ppc::kernel
