/*
 * Checks the attribute bits FileSystem reports for files and folders, using a real host folder
 * supplied by TempImage. Tests place files directly on the host, change attributes by device path,
 * then read them back through attributes(), find() or the host's mode bits. The read-only bit of a
 * file is traced into the host's permissions, while hidden, system and archive are checked through
 * the device's view alone.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "TempImage.h"
#include "fs/FileObject.h"
#include "fs/FileSystem.h"

namespace ppc::fs {
namespace {

class AttributesTest : public ::testing::Test {
 protected:
  // Asks the host directly, past FileSystem, so a test can tell what was really stored from what
  // the device is told.
  mode_t host_mode(const char* relative) {
    struct stat status {};
    EXPECT_EQ(::stat((image.files() / relative).c_str(), &status), 0);
    return status.st_mode;
  }

  // Must stay above files, whose initializer calls image.files(); members are built in declaration
  // order.
  test::TempImage image;
  FileSystem files{image.files()};
};

TEST_F(AttributesTest, DefaultsForFilesAndFolders) {
  image.put("Docs/a.txt", "");
  EXPECT_EQ(files.attributes(u"\\docs\\a.txt"), DWORD{FILE_ATTRIBUTE_ARCHIVE});
  EXPECT_EQ(files.attributes(u"\\docs"), DWORD{FILE_ATTRIBUTE_DIRECTORY});
}

TEST_F(AttributesTest, ReadOnlyIsTheHostsWritePermission) {
  image.put("a.txt", "keep");
  ASSERT_EQ(files.set_attributes(u"\\A.TXT", FILE_ATTRIBUTE_READONLY), ERROR_SUCCESS);
  // The write bits of owner, group and others must all be gone: a mode of 0644 has to end as 0444.
  EXPECT_EQ(host_mode("a.txt") & (S_IWUSR | S_IWGRP | S_IWOTH), 0u);
  EXPECT_EQ(files.attributes(u"\\a.txt"), DWORD{FILE_ATTRIBUTE_READONLY});
  EXPECT_EQ(files.delete_file(u"\\a.txt"), ERROR_ACCESS_DENIED);
  // It survives a restart of the device, as it lives in the host file.
  FileSystem reopened(image.files());
  EXPECT_NE(reopened.attributes(u"\\a.txt") & FILE_ATTRIBUTE_READONLY, 0u);
  ASSERT_EQ(files.set_attributes(u"\\a.txt", FILE_ATTRIBUTE_NORMAL), ERROR_SUCCESS);
  EXPECT_NE(host_mode("a.txt") & S_IWUSR, 0u);
  EXPECT_EQ(files.attributes(u"\\a.txt"), DWORD{FILE_ATTRIBUTE_NORMAL});
  EXPECT_EQ(files.delete_file(u"\\a.txt"), ERROR_SUCCESS);
}

TEST_F(AttributesTest, HiddenAndSystemAreKeptAndFollowARename) {
  image.put("a.txt", "");
  // The directory bit makes no sense on a plain file. It is dropped without an error, so the next
  // check sees only hidden and system.
  ASSERT_EQ(files.set_attributes(u"\\a.txt", FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                                                 FILE_ATTRIBUTE_DIRECTORY),
            ERROR_SUCCESS);
  EXPECT_EQ(files.attributes(u"\\a.txt"), DWORD{FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM});
  ASSERT_EQ(files.move(u"\\a.txt", u"\\b.txt"), ERROR_SUCCESS);
  EXPECT_EQ(files.attributes(u"\\b.txt"), DWORD{FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM});
  EXPECT_EQ(files.find(u"\\b*")->front().attributes,
            DWORD{FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM});
  // A new file under the old name starts over.
  image.put("a.txt", "");
  EXPECT_EQ(files.attributes(u"\\a.txt"), DWORD{FILE_ATTRIBUTE_ARCHIVE});
}

TEST_F(AttributesTest, AWriteMakesAFileArchiveAgain) {
  image.put("a.txt", "");
  ASSERT_EQ(files.set_attributes(u"\\a.txt", FILE_ATTRIBUTE_NORMAL), ERROR_SUCCESS);
  EXPECT_EQ(files.attributes(u"\\a.txt"), DWORD{FILE_ATTRIBUTE_NORMAL});
  Result<OpenedFile> opened = files.open(u"\\a.txt", {GENERIC_WRITE, 0, OPEN_EXISTING, 0});
  ASSERT_TRUE(opened.ok());
  FileObject file(std::move(*opened));
  const char data[] = "x";
  ASSERT_TRUE(file.write(std::as_bytes(std::span(data, 1))).ok());
  // The file object is still open here, so the bit must appear with the write itself and not wait
  // for the close.
  EXPECT_EQ(files.attributes(u"\\a.txt"), DWORD{FILE_ATTRIBUTE_ARCHIVE});
}

TEST_F(AttributesTest, ReadOnlyFolder) {
  image.put("Docs/a.txt", "");
  ASSERT_EQ(files.set_attributes(u"\\Docs", FILE_ATTRIBUTE_READONLY), ERROR_SUCCESS);
  EXPECT_EQ(files.attributes(u"\\Docs"), DWORD{FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY});
  // The host folder stays writable, so the files inside are unaffected.
  EXPECT_EQ(files.write_text(u"\\Docs\\b.txt", "b"), ERROR_SUCCESS);
  // Emptied through the host, so that the refusal below can come only from the read-only bit and
  // not from ERROR_DIR_NOT_EMPTY.
  std::filesystem::remove(image.files() / "Docs/a.txt");
  std::filesystem::remove(image.files() / "Docs/b.txt");
  EXPECT_EQ(files.remove_directory(u"\\Docs"), ERROR_ACCESS_DENIED);
  ASSERT_EQ(files.set_attributes(u"\\Docs", 0), ERROR_SUCCESS);
  EXPECT_EQ(files.remove_directory(u"\\Docs"), ERROR_SUCCESS);
}

TEST_F(AttributesTest, MissingAndRoot) {
  EXPECT_EQ(files.set_attributes(u"\\none", FILE_ATTRIBUTE_HIDDEN), ERROR_FILE_NOT_FOUND);
  // The root exists, so the answer is a refusal and not a missing file.
  EXPECT_EQ(files.set_attributes(u"\\", FILE_ATTRIBUTE_HIDDEN), ERROR_ACCESS_DENIED);
}

}  // namespace
}  // namespace ppc::fs
