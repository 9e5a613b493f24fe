// Helpers shared by the registry tests: value bytes built the way a program writes them, and a
// temporary folder for database files that is removed afterwards.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "registry/Registry.h"
#include "kernel/Utf.h"

namespace ppc::registry::testing {

using Bytes = std::vector<std::uint8_t>;

enum class Terminator { Counted, Omitted };

// A REG_SZ as a program writes it: UTF-16LE, with or without the terminator in the length.
inline Bytes sz(std::u16string_view text, Terminator terminator = Terminator::Counted) {
  std::u16string units(text);
  if (terminator == Terminator::Counted) units.push_back(u'\0');
  return kernel::to_utf16le(units);
}

inline Bytes dword(std::uint32_t value) {
  return {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
          static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 24)};
}

inline KeyId hkcu() { return Registry::root(Root::CurrentUser); }
inline KeyId hklm() { return Registry::root(Root::LocalMachine); }

inline Bytes read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void write_file(const std::filesystem::path& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

// A fresh folder under the system's temporary directory, removed with everything in it.
class TempDir {
 public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "ppc-registry-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "mkdtemp failed";
    path_ = pattern;
  }
  ~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path file(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

// Every key below `key` with its values, in enumeration order, as text (data in hex), so two
// registries can be compared in full.
inline std::string dump_tree(const Registry& registry, KeyId key) {
  std::string out;
  std::vector<std::pair<KeyId, int>> pending{{key, 0}};
  while (!pending.empty()) {
    auto [id, depth] = pending.back();
    pending.pop_back();
    out += std::string(depth * 2, ' ') + kernel::utf16_to_utf8_lossy(registry.path_of(id).value()) +
           "\n";
    for (std::size_t i = 0;; ++i) {
      auto value = registry.value_at(id, i);
      if (!value.ok()) break;
      out += std::string(depth * 2 + 2, ' ') + "\"" + kernel::utf16_to_utf8_lossy(value->name) +
             "\" type " + std::to_string(value->type) + ":";
      static constexpr char kDigits[] = "0123456789abcdef";
      for (std::uint8_t b : value->data) {
        out += kDigits[b >> 4];
        out += kDigits[b & 0xF];
      }
      out += "\n";
    }
    std::vector<KeyId> children;
    for (std::size_t i = 0;; ++i) {
      auto name = registry.subkey_at(id, i);
      if (!name.ok()) break;
      children.push_back(registry.open_key(id, *name).value());
    }
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
      pending.emplace_back(*it, depth + 1);
    }
  }
  return out;
}

inline std::string dump_all(const Registry& registry) {
  std::string out;
  for (const RootInfo& root : root_keys()) out += dump_tree(registry, root.id);
  return out;
}

// Opens a file-backed registry, failing the test when it cannot.
inline std::unique_ptr<Registry> open_or_fail(const std::filesystem::path& path,
                                              const OpenOptions& options = {}) {
  auto registry = Registry::open(path, options);
  EXPECT_TRUE(registry.ok()) << registry.message();
  return registry.ok() ? std::move(registry).value() : nullptr;
}

}  // namespace ppc::registry::testing
