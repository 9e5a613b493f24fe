// The content of a new device image, gathered area by area (see ImageAreas.h) before any of it
// is written, then written in one go: the registry as one import, then the files, folders and
// self-written parts in the order the areas named them.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "ppc/types.h"
#include "registry/Keys.h"

namespace ppc::kernel {
class Device;
class ProgramTable;
}  // namespace ppc::kernel

namespace ppc::device {

class ImageContent {
 public:
  // The areas may look at the installed programs (the programs area lists them as files).
  explicit ImageContent(const kernel::ProgramTable& programs) : programs_(programs) {}

  const kernel::ProgramTable& programs() const { return programs_; }

  // Registry keys and values as .reg text sections, without the "REGEDIT4" header.
  void add_registry(std::string_view sections);
  // One value that .reg text cannot say as plainly (a binary record).
  void add_value(registry::Root root, std::u16string key, std::u16string name, DWORD type,
                 std::vector<std::uint8_t> data);
  // A file with its bytes; its folders are made as needed. The "if absent" form keeps a file
  // that is already in the image.
  void add_file(std::u16string path, std::string bytes);
  void add_file_if_absent(std::u16string path, std::string bytes);
  void add_folder(std::u16string path);
  bool has_file(std::u16string_view path) const;
  // A part that a layer writes itself, in its turn among the files and folders.
  using Writer = std::function<bool(kernel::Device& device, std::string& error)>;
  void add_writer(Writer writer);

  // Writes everything into the device. Returns false with `error` at the first failure.
  bool write(kernel::Device& device, std::string& error) const;

 private:
  struct Value {
    registry::Root root;
    std::u16string key;
    std::u16string name;
    DWORD type;
    std::vector<std::uint8_t> data;
  };
  struct Entry {
    enum class Kind { File, FileIfAbsent, Folder, Writer };
    Kind kind;
    std::u16string path;
    std::string bytes;
    Writer writer;
  };

  const kernel::ProgramTable& programs_;
  std::string registry_text_ = "REGEDIT4\n";
  std::vector<Value> values_;
  std::vector<Entry> entries_;
};

}  // namespace ppc::device
