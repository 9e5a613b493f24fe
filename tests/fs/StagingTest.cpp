// Whole-file writes are made where the device cannot see them, so that a write killed half way
// leaves nothing behind on the device; what killed writes left is removed when the files open.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "TempImage.h"
#include "fs/FileSystem.h"

namespace ppc::fs {
namespace {

using test::TempImage;

bool has_leftover(const std::filesystem::path& folder) {
  const auto names = TempImage::readdir_names(folder);
  return std::any_of(names.begin(), names.end(),
                     [](const std::string& n) { return n.rfind(".~ppc", 0) == 0; });
}

TEST(Staging, WhatKilledWritesLeftIsRemovedWhenTheFilesOpen) {
  TempImage image;
  image.put("Windows/Ring1.wav", "ring");
  // An older image: a write killed after making its file beside the target.
  image.put("Windows/.~ppc4242-7", "half a file");
  image.put(".~ppc4242-8", "half another");
  {
    FileSystem files{image.files()};
    EXPECT_FALSE(has_leftover(image.files() / "Windows"));
    EXPECT_FALSE(has_leftover(image.files()));
    std::string text;
    ASSERT_EQ(files.read_text(u"\\Windows\\Ring1.wav", text), ERROR_SUCCESS);
    EXPECT_EQ(text, "ring");
  }
  // A write killed now leaves its file in the staging folder; the next opening empties it.
  image.put(":staging/.~ppc4242-9", "half a third");
  FileSystem files{image.files()};
  EXPECT_TRUE(TempImage::readdir_names(image.files() / ":staging").empty());
}

TEST(Staging, TheDeviceNeverSeesTheStagingFolder) {
  TempImage image;
  FileSystem files{image.files()};
  ASSERT_EQ(files.put_file(u"\\My Documents\\a.txt", "one"), ERROR_SUCCESS);
  ASSERT_EQ(files.copy(u"\\My Documents\\a.txt", u"\\My Documents\\b.txt", IfExists::Fail),
            ERROR_SUCCESS);
  // Nothing but the files themselves beside them, and nothing new in the root's listing.
  auto names = TempImage::readdir_names(image.files() / "My Documents");
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"a.txt", "b.txt"}));
  auto root = files.list(u"\\");
  ASSERT_TRUE(root);
  ASSERT_EQ(root->size(), 1u);
  EXPECT_EQ((*root)[0].name, u"My Documents");
  EXPECT_FALSE(files.exists(u"\\:staging"));
  EXPECT_EQ(files.put_file(u"\\:staging\\x", "no"), ERROR_PATH_NOT_FOUND);
}

}  // namespace
}  // namespace ppc::fs
