// A throwaway device image for the file system tests: a temporary folder holding `files/` (the
// device's root) and a sibling `outside/` that no device path may reach. Host-side helpers put
// and read files without going through the file system under test.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace ppc::fs::test {

class TempImage {
 public:
  TempImage();
  ~TempImage();
  TempImage(const TempImage&) = delete;
  TempImage& operator=(const TempImage&) = delete;

  const std::filesystem::path& files() const { return files_; }
  const std::filesystem::path& outside() const { return outside_; }

  // relative is below files/; missing folders are created.
  void put(const std::filesystem::path& relative, std::string_view contents) const;
  void folder(const std::filesystem::path& relative) const;
  static std::string read(const std::filesystem::path& host);

  // Every entry below a folder, links not followed, as "relative/path:contents" lines (folders
  // and links get their kind instead of contents), sorted; for before/after comparisons.
  static std::vector<std::string> snapshot(const std::filesystem::path& folder);

  // The names of a host folder in readdir order, without `.` and `..`.
  static std::vector<std::string> readdir_names(const std::filesystem::path& folder);

 private:
  std::filesystem::path base_;
  std::filesystem::path files_;
  std::filesystem::path outside_;
};

}  // namespace ppc::fs::test
