/*
 * Builds and removes the temporary host folder the tests run in, and reads or writes it with plain
 * host calls. The constructor makes a unique base folder with `files` and `outside` in it, and the
 * destructor deletes the whole base. Setup failures are thrown as exceptions, while cleanup
 * ignores its errors because it runs in a destructor.
 */
#include "TempImage.h"

#include <dirent.h>
#include <stdlib.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace ppc::fs::test {

TempImage::TempImage() {
  std::string pattern = (std::filesystem::temp_directory_path() / "ppc-fs-XXXXXX").string();
  // mkdtemp overwrites the six X characters in place, so it needs the string's own writable
  // buffer; afterwards `pattern` holds the real path.
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  base_ = pattern;
  files_ = base_ / "files";
  outside_ = base_ / "outside";
  std::filesystem::create_directories(files_);
  std::filesystem::create_directories(outside_);
}

TempImage::~TempImage() {
  std::error_code ignored;
  // Read-only files and folders must not keep the folder from going away.
  for (auto it = std::filesystem::recursive_directory_iterator(base_, ignored);
       it != std::filesystem::recursive_directory_iterator(); it.increment(ignored)) {
    // Changing permissions follows links, so a link is skipped to leave its target, perhaps
    // outside the image, alone. A folder gets its rights before the increment steps into it, so
    // one that was unreadable can be entered.
    if (!it->is_symlink()) {
      std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                   std::filesystem::perm_options::add, ignored);
    }
  }
  std::filesystem::remove_all(base_, ignored);
}

void TempImage::put(const std::filesystem::path& relative, std::string_view contents) const {
  // `relative` must not start with a slash: joining an absolute path would discard files_.
  std::filesystem::path host = files_ / relative;
  std::filesystem::create_directories(host.parent_path());
  std::ofstream out(host, std::ios::binary | std::ios::trunc);
  out.write(contents.data(), static_cast<std::streamsize>(contents.size()));
  // A failed open leaves the stream in a failed state, so this check covers it as well.
  if (!out) throw std::runtime_error("cannot write " + host.string());
}

void TempImage::folder(const std::filesystem::path& relative) const {
  std::filesystem::create_directories(files_ / relative);
}

// A missing file reads as an empty string, the same as an empty one; where that matters, check
// that it exists.
std::string TempImage::read(const std::filesystem::path& host) {
  std::ifstream in(host, std::ios::binary);
  std::ostringstream contents;
  contents << in.rdbuf();
  return contents.str();
}

std::vector<std::string> TempImage::snapshot(const std::filesystem::path& folder) {
  std::vector<std::string> lines;
  for (auto it = std::filesystem::recursive_directory_iterator(folder);
       it != std::filesystem::recursive_directory_iterator(); ++it) {
    std::string name = std::filesystem::relative(it->path(), folder).string();
    // Must come before the folder test, because is_directory follows links and would report a link
    // to a folder as a folder.
    if (it->is_symlink()) {
      lines.push_back(name + ":link->" + std::filesystem::read_symlink(it->path()).string());
    } else if (it->is_directory()) {
      lines.push_back(name + ":folder");
    } else {
      lines.push_back(name + ":" + read(it->path()));
    }
  }
  // The order in which a folder is walked is not fixed, so two snapshots compare equal only once
  // sorted.
  std::sort(lines.begin(), lines.end());
  return lines;
}

std::vector<std::string> TempImage::readdir_names(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) throw std::runtime_error("cannot list " + folder.string());
  // Names are kept as raw bytes, so those that are not valid UTF-8 come through unchanged.
  while (dirent* entry = ::readdir(dir)) {
    std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  ::closedir(dir);
  return names;
}

}  // namespace ppc::fs::test
