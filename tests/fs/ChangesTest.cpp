/*
 * Exercises the operations that alter the tree: creating, deleting, moving, copying and writing
 * files and folders. Each test prepares host files through TempImage, calls FileSystem with device
 * paths that often differ in case, and checks both the returned error code and what is then on the
 * host. Several tests run as a sequence in which a refused call must leave the tree untouched,
 * because the next call relies on it. Handles opened through the fixture show how sharing blocks
 * these operations until the handle is released.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <memory>

#include "TempImage.h"
#include "fs/FileObject.h"
#include "fs/FileSystem.h"

namespace ppc::fs {
namespace {

class ChangesTest : public ::testing::Test {
 protected:
  // Opens an existing file and wraps it in a shared object; the open lasts until the last pointer
  // is reset. A failed open gives nullptr and loses the error code, so this suits only tests that
  // expect success.
  std::shared_ptr<FileObject> open(std::u16string_view path, DWORD access, DWORD share) {
    Result<OpenedFile> opened = files.open(path, {access, share, OPEN_EXISTING, 0});
    if (!opened) return nullptr;
    return std::make_shared<FileObject>(std::move(*opened));
  }

  test::TempImage image;
  FileSystem files{image.files()};
};

TEST_F(ChangesTest, CreatesAndRemovesFolders) {
  EXPECT_EQ(files.create_directory(u"\\Docs"), ERROR_SUCCESS);
  EXPECT_EQ(files.create_directory(u"\\DOCS"), ERROR_ALREADY_EXISTS);
  // Unlike create_directories below, create_directory does not make missing parents.
  EXPECT_EQ(files.create_directory(u"\\Missing\\Docs"), ERROR_PATH_NOT_FOUND);
  EXPECT_EQ(files.create_directories(u"\\A\\B\\C"), ERROR_SUCCESS);
  EXPECT_EQ(files.create_directories(u"\\a\\b\\c"), ERROR_SUCCESS);  // already there
  EXPECT_TRUE(std::filesystem::is_directory(image.files() / "A/B/C"));

  image.put("A/B/file.txt", "");
  // A file stands where a parent folder is needed, so this counts as a bad path and not as
  // something that already exists.
  EXPECT_EQ(files.create_directories(u"\\A\\B\\file.txt\\D"), ERROR_PATH_NOT_FOUND);
  // B holds both C and file.txt at this point. The later removal of C works because C itself is
  // empty.
  EXPECT_EQ(files.remove_directory(u"\\A\\B"), ERROR_DIR_NOT_EMPTY);
  EXPECT_EQ(files.remove_directory(u"\\A\\B\\file.txt"), ERROR_DIRECTORY);
  EXPECT_EQ(files.remove_directory(u"\\A\\B\\Nope"), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(files.remove_directory(u"\\a\\b\\c"), ERROR_SUCCESS);
  EXPECT_FALSE(std::filesystem::exists(image.files() / "A/B/C"));
}

TEST_F(ChangesTest, DeletesFilesOnly) {
  image.put("Docs/a.txt", "a");
  EXPECT_EQ(files.delete_file(u"\\Docs"), ERROR_ACCESS_DENIED);
  EXPECT_EQ(files.delete_file(u"\\Docs\\b.txt"), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(files.delete_file(u"\\DOCS\\A.TXT"), ERROR_SUCCESS);
  EXPECT_FALSE(std::filesystem::exists(image.files() / "Docs/a.txt"));
}

TEST_F(ChangesTest, AnOpenFileCannotBeDeletedOrRenamed) {
  image.put("a.txt", "a");
  // Sharing for reading does not include FILE_SHARE_DELETE, so deleting, moving and removing are
  // each refused while this handle lives.
  std::shared_ptr<FileObject> handle = open(u"\\a.txt", GENERIC_READ, FILE_SHARE_READ);
  ASSERT_TRUE(handle);
  EXPECT_EQ(files.delete_file(u"\\a.txt"), ERROR_SHARING_VIOLATION);
  EXPECT_EQ(files.move(u"\\a.txt", u"\\b.txt"), ERROR_SHARING_VIOLATION);
  EXPECT_EQ(files.remove(u"\\a.txt"), ERROR_SHARING_VIOLATION);
  handle.reset();  // CloseHandle drops the last reference
  EXPECT_EQ(files.delete_file(u"\\a.txt"), ERROR_SUCCESS);
}

TEST_F(ChangesTest, MovesFilesAndFolders) {
  image.put("Docs/a.txt", "a");
  image.put("Docs/taken.txt", "t");
  // The three refused moves come first and must leave a.txt in place, since the fourth move still
  // needs it. They tell apart a taken target, a missing source and a missing target folder.
  EXPECT_EQ(files.move(u"\\docs\\a.txt", u"\\Docs\\taken.txt"), ERROR_ALREADY_EXISTS);
  EXPECT_EQ(files.move(u"\\docs\\missing.txt", u"\\Docs\\z.txt"), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(files.move(u"\\docs\\a.txt", u"\\Nowhere\\z.txt"), ERROR_PATH_NOT_FOUND);
  // The folder part is matched without regard to case, but the new leaf is stored exactly as
  // spelled: Moved.TXT.
  EXPECT_EQ(files.move(u"\\docs\\a.txt", u"\\docs\\Moved.TXT"), ERROR_SUCCESS);
  EXPECT_EQ(test::TempImage::read(image.files() / "Docs/Moved.TXT"), "a");
  EXPECT_EQ(files.move(u"\\Docs", u"\\Archive"), ERROR_SUCCESS);
  EXPECT_FALSE(std::filesystem::exists(image.files() / "Docs"));
  EXPECT_EQ(test::TempImage::read(image.files() / "Archive/taken.txt"), "t");
  // A folder cannot become its own descendant; that would cut it off from the tree.
  EXPECT_EQ(files.move(u"\\Archive", u"\\Archive\\Inside"), ERROR_INVALID_PARAMETER);
}

TEST_F(ChangesTest, ChangingOnlyTheCaseRenames) {
  image.put("ring.wav", "r");
  // The target name already matches the source when case is ignored, so a plain check for an
  // existing target would wrongly answer ERROR_ALREADY_EXISTS.
  EXPECT_EQ(files.move(u"\\ring.wav", u"\\Ring.WAV"), ERROR_SUCCESS);
  // One entry of that name on the host (beside the staging folder no device path can name).
  auto names = test::TempImage::readdir_names(image.files());
  // The host returns folder entries in no fixed order. After sorting, the colon (0x3A) comes
  // before R (0x52).
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{":staging", "Ring.WAV"}));
  EXPECT_EQ(files.move(u"\\ring.wav", u"\\Ring.WAV"), ERROR_SUCCESS);  // already so
  EXPECT_EQ(test::TempImage::read(image.files() / "Ring.WAV"), "r");
}

TEST_F(ChangesTest, CopiesContentsTimesAndAttributes) {
  image.put("src.txt", "contents");
  // Set two days back, so that a copy stamped with the current time could not pass the comparison
  // below by chance.
  std::filesystem::last_write_time(
      image.files() / "src.txt",
      std::filesystem::file_time_type::clock::now() - std::chrono::hours(48));
  ASSERT_EQ(files.set_attributes(u"\\src.txt", FILE_ATTRIBUTE_HIDDEN), ERROR_SUCCESS);
  EXPECT_EQ(files.copy(u"\\SRC.TXT", u"\\Copy.txt", IfExists::Fail), ERROR_SUCCESS);
  EXPECT_EQ(test::TempImage::read(image.files() / "Copy.txt"), "contents");
  EXPECT_EQ(files.stat(u"\\copy.txt")->write_time, files.stat(u"\\src.txt")->write_time);
  EXPECT_EQ(files.attributes(u"\\copy.txt"), DWORD{FILE_ATTRIBUTE_HIDDEN});
  // Nothing of the temporary file is left behind.
  EXPECT_EQ(files.list(u"\\")->size(), 2u);
}

TEST_F(ChangesTest, CopyOverAnExistingFile) {
  image.put("src.txt", "new");
  image.put("dst.txt", "old old old");
  // An existing target gives ERROR_FILE_EXISTS for a copy but ERROR_ALREADY_EXISTS for a move;
  // callers can see the difference.
  EXPECT_EQ(files.copy(u"\\src.txt", u"\\DST.txt", IfExists::Fail), ERROR_FILE_EXISTS);
  EXPECT_EQ(test::TempImage::read(image.files() / "dst.txt"), "old old old");
  EXPECT_EQ(files.copy(u"\\src.txt", u"\\DST.txt", IfExists::Replace), ERROR_SUCCESS);
  // The replaced file keeps its stored name.
  EXPECT_EQ(test::TempImage::read(image.files() / "dst.txt"), "new");
  // Both paths name one file once case is ignored. The copy is refused, so the file is never
  // replaced by itself.
  EXPECT_EQ(files.copy(u"\\src.txt", u"\\SRC.TXT", IfExists::Replace), ERROR_SHARING_VIOLATION);
  // IfExists::Replace permits replacing a file but does not override its read-only bit.
  ASSERT_EQ(files.set_attributes(u"\\dst.txt", FILE_ATTRIBUTE_READONLY), ERROR_SUCCESS);
  EXPECT_EQ(files.copy(u"\\src.txt", u"\\dst.txt", IfExists::Replace), ERROR_ACCESS_DENIED);
  image.folder("Folder");
  // Folders are refused on either side of a copy, as source here and as target in the next check.
  EXPECT_EQ(files.copy(u"\\Folder", u"\\Folder2", IfExists::Replace), ERROR_ACCESS_DENIED);
  EXPECT_EQ(files.copy(u"\\src.txt", u"\\Folder", IfExists::Replace), ERROR_ACCESS_DENIED);
  EXPECT_EQ(files.copy(u"\\none.txt", u"\\x.txt", IfExists::Replace), ERROR_FILE_NOT_FOUND);
}

TEST_F(ChangesTest, CopyRespectsTheSourcesSharing) {
  image.put("log.txt", "busy");
  // A share mode of 0 lets nobody else open the file, so the copy cannot read its source.
  std::shared_ptr<FileObject> writer = open(u"\\log.txt", GENERIC_WRITE, 0);
  ASSERT_TRUE(writer);
  EXPECT_EQ(files.copy(u"\\log.txt", u"\\copy.txt", IfExists::Replace), ERROR_SHARING_VIOLATION);
  image.put("dst.txt", "dst");
  std::shared_ptr<FileObject> reader = open(u"\\dst.txt", GENERIC_READ, FILE_SHARE_READ);
  // With the source free again, only the reader on dst.txt can cause the next refusal: it shares
  // reading, not writing.
  writer.reset();
  EXPECT_EQ(files.copy(u"\\log.txt", u"\\dst.txt", IfExists::Replace), ERROR_SHARING_VIOLATION);
  EXPECT_EQ(test::TempImage::read(image.files() / "dst.txt"), "dst");
}

TEST_F(ChangesTest, LeversWriteReadAndRemove) {
  // Neither My Documents nor Notes exists yet, so write_text has to create the parent folders. The
  // two escaped bytes are one accented letter in UTF-8 and must come back unchanged.
  EXPECT_EQ(files.write_text(u"\\My Documents\\Notes\\today.txt", "caf\xc3\xa9"), ERROR_SUCCESS);
  std::string text;
  EXPECT_EQ(files.read_text(u"\\my documents\\notes\\TODAY.TXT", text), ERROR_SUCCESS);
  EXPECT_EQ(text, "caf\xc3\xa9");
  // The explicit length of 3 keeps the NUL and the b; built from the bare literal, the string
  // would end after the a.
  EXPECT_EQ(files.put_file(u"\\My Documents\\Notes\\today.txt", std::string("a\0b", 3)),
            ERROR_SUCCESS);
  EXPECT_EQ(test::TempImage::read(image.files() / "My Documents/Notes/today.txt"),
            std::string("a\0b", 3));
  EXPECT_EQ(files.read_text(u"\\My Documents\\none.txt", text), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(files.read_text(u"\\My Documents", text), ERROR_ACCESS_DENIED);
  EXPECT_EQ(files.put_file(u"\\My Documents", "x"), ERROR_ACCESS_DENIED);

  image.put("My Documents/Notes/Deep/er.txt", "");
  // A read-only file deep in the tree must not stop remove, which takes the whole folder, although
  // delete_file refuses such a file.
  ASSERT_EQ(files.set_attributes(u"\\My Documents\\Notes\\Deep\\er.txt", FILE_ATTRIBUTE_READONLY),
            ERROR_SUCCESS);
  EXPECT_EQ(files.remove(u"\\MY DOCUMENTS"), ERROR_SUCCESS);
  EXPECT_FALSE(std::filesystem::exists(image.files() / "My Documents"));
  EXPECT_EQ(files.remove(u"\\My Documents"), ERROR_FILE_NOT_FOUND);
}

}  // namespace
}  // namespace ppc::fs
