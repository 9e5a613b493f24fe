/*
 * Checks how device paths are turned into host paths and which error comes back when that fails.
 * The mapping tests lay out host files through TempImage, reach them through FileSystem with
 * differently spelled paths, and look at the host folder again to see which names were really
 * used. The tests at the end check the table of special folder numbers and that its paths can be
 * created in an empty image.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "TempImage.h"
#include "fs/FileSystem.h"
#include "fs/ShellFolders.h"

namespace ppc::fs {
namespace {

class MappingTest : public ::testing::Test {
 protected:
  test::TempImage image;
  FileSystem files{image.files()};
};

TEST_F(MappingTest, FindsExistingEntriesIgnoringCase) {
  image.put("Windows/Rings/Ring1.wav", "RIFF");
  const std::u16string spellings[] = {u"\\Windows\\Rings\\Ring1.wav",
                                      u"\\WINDOWS\\rings\\RING1.WAV", u"windows\\RINGS\\ring1.Wav"};
  for (const auto& spelling : spellings) {
    Result<std::filesystem::path> host = files.host_path(spelling);
    ASSERT_TRUE(host.ok());
    // The result carries the stored spelling, not the one asked for, so host calls work on a file
    // system that tells case apart.
    EXPECT_EQ(*host, image.files() / "Windows/Rings/Ring1.wav");
    std::string text;
    EXPECT_EQ(files.read_text(spelling, text), ERROR_SUCCESS);
    EXPECT_EQ(text, "RIFF");
  }
  Result<EntryInfo> entry = files.stat(u"\\WINDOWS\\RINGS\\RING1.WAV");
  ASSERT_TRUE(entry.ok());
  EXPECT_EQ(entry->name, u"Ring1.wav");  // the stored spelling
  EXPECT_EQ(entry->size, 4u);
}

TEST_F(MappingTest, FoldsLettersBeyondAscii) {
  // The name is split after \x9c because a hex escape takes in as many hex digits as follow, and
  // the "b" and "e" of "ber" are hex digits.
  image.put(
      "\xc3\x9c"
      "ber/\xce\xa3\xce\x9f\xce\xa6\xce\x99\xce\x91.txt",
      "greek");  // Über/ΣΟΦΙΑ.txt
  std::string text;
  // The case is swapped in the folder and file name alike, so a match needs folding of Latin-1 and
  // Greek letters as well as ASCII.
  EXPECT_EQ(files.read_text(u"\\\u00fcBER\\\u03c3\u03bf\u03c6\u03b9\u03b1.TXT", text),
            ERROR_SUCCESS);
  EXPECT_EQ(text, "greek");
}

TEST_F(MappingTest, ANewNameKeepsTheCaseItWasWrittenIn) {
  image.folder("Windows/Rings");
  OpenRequest create{GENERIC_WRITE, 0, CREATE_NEW, 0};
  // Existing folders resolve to their stored case, `Windows/Rings`; just the last, new part keeps
  // the spelling of the request.
  ASSERT_TRUE(files.open(u"\\WINDOWS\\rings\\MyTone.WAV", create).ok());
  EXPECT_TRUE(std::filesystem::is_regular_file(image.files() / "Windows/Rings/MyTone.WAV"));
  EXPECT_EQ(files.create_directory(u"\\windows\\New Folder"), ERROR_SUCCESS);
  EXPECT_TRUE(std::filesystem::is_directory(image.files() / "Windows/New Folder"));
  // Neither Docs nor Sub exists yet: write_text makes the missing folders, in the case given.
  EXPECT_EQ(files.write_text(u"\\Docs\\Sub\\Note.TXT", "x"), ERROR_SUCCESS);
  EXPECT_TRUE(std::filesystem::is_regular_file(image.files() / "Docs/Sub/Note.TXT"));
  // The existing folder is reused in whatever case the path gives it.
  EXPECT_EQ(files.write_text(u"\\DOCS\\sub\\Other.txt", "y"), ERROR_SUCCESS);
  // One name in Docs shows that no second folder `sub` was made beside `Sub`.
  EXPECT_EQ(test::TempImage::readdir_names(image.files() / "Docs").size(), 1u);
}

// Needs a host file system that tells case apart; elsewhere the second put would overwrite the
// first file.
TEST_F(MappingTest, PrefersTheExactSpellingWhenTheHostHasBoth) {
  image.put("dup.txt", "lower");
  image.put("DUP.TXT", "upper");
  std::string text;
  ASSERT_EQ(files.read_text(u"\\DUP.TXT", text), ERROR_SUCCESS);
  EXPECT_EQ(text, "upper");
  ASSERT_EQ(files.read_text(u"\\dup.txt", text), ERROR_SUCCESS);
  EXPECT_EQ(text, "lower");
  // Any other spelling takes the first of the two the folder lists.
  std::string first = test::TempImage::readdir_names(image.files()).front();
  ASSERT_EQ(files.read_text(u"\\Dup.Txt", text), ERROR_SUCCESS);
  EXPECT_EQ(text, first == "dup.txt" ? "lower" : "upper");
}

TEST_F(MappingTest, MissingFolderAndMissingFileAreToldApart) {
  image.put("Windows/a.txt", "");
  // The folder exists and just the last part is missing, which gives "file not found"; a break
  // earlier in the path gives "path not found".
  EXPECT_EQ(files.stat(u"\\Windows\\b.txt").error(), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(files.stat(u"\\Nowhere\\b.txt").error(), ERROR_PATH_NOT_FOUND);
  // A file used as a folder.
  EXPECT_EQ(files.stat(u"\\Windows\\a.txt\\b.txt").error(), ERROR_PATH_NOT_FOUND);
  // A path written as a folder does not name a file.
  EXPECT_EQ(files.stat(u"\\Windows\\a.txt\\").error(), ERROR_PATH_NOT_FOUND);
  EXPECT_TRUE(files.stat(u"\\Windows\\").ok());
  // This call returns a bare DWORD, so a failure shows as the marker value and the reason is not
  // in the result.
  EXPECT_EQ(files.attributes(u"\\Windows\\b.txt"), INVALID_FILE_ATTRIBUTES);
}

TEST_F(MappingTest, TheRootIsAFolder) {
  EXPECT_EQ(files.attributes(u"\\"), DWORD{FILE_ATTRIBUTE_DIRECTORY});
  EXPECT_EQ(*files.host_path(u"\\"), image.files());
  // Each of the three ways to delete refuses the root, and the last check confirms that the host
  // folder is still there.
  EXPECT_EQ(files.delete_file(u"\\"), ERROR_ACCESS_DENIED);
  EXPECT_EQ(files.remove_directory(u"\\"), ERROR_ACCESS_DENIED);
  EXPECT_EQ(files.remove(u"\\"), ERROR_ACCESS_DENIED);
  EXPECT_TRUE(std::filesystem::is_directory(image.files()));
}

TEST_F(MappingTest, HostEntriesTheDeviceCannotNameAreNotListed) {
  image.put("plain.txt", "");
  image.put("colon:name", "");
  // On a POSIX host a backslash is an ordinary character, so this makes one file and no folder. On
  // the device it would separate two parts.
  image.put("back\\slash", "");
  image.put("\xff\xfe.bin", "");  // not UTF-8
  // A named pipe is neither a file nor a folder. Its name would be valid on the device, so it is
  // the kind of entry that hides it.
  ASSERT_EQ(::mkfifo((image.files() / "pipe").c_str(), 0600), 0);
  Result<std::vector<EntryInfo>> entries = files.list(u"\\");
  ASSERT_TRUE(entries.ok());
  ASSERT_EQ(entries->size(), 1u);
  EXPECT_EQ(entries->front().name, u"plain.txt");
  EXPECT_FALSE(files.exists(u"\\pipe"));
}

TEST_F(MappingTest, NewHostPathForACreate) {
  image.folder("Windows");
  // With MayBeNew a missing last part is accepted and kept as written, while the folder before it
  // is still looked up and takes its stored case.
  Result<std::filesystem::path> host = files.host_path(u"\\windows\\New.txt", Leaf::MayBeNew);
  ASSERT_TRUE(host.ok());
  EXPECT_EQ(*host, image.files() / "Windows/New.txt");
  // Also shows that the lookup above created nothing: the same path without MayBeNew is still
  // missing.
  EXPECT_EQ(files.host_path(u"\\windows\\New.txt").error(), ERROR_FILE_NOT_FOUND);
}

TEST(ShellFoldersTest, MapsEachKnownNumber) {
  const std::pair<int, std::u16string_view> folders[] = {
      {CSIDL_PROGRAMS, u"\\Windows\\Start Menu\\Programs"},
      {CSIDL_PERSONAL, u"\\My Documents"},
      {CSIDL_FAVORITES, u"\\Windows\\Favorites"},
      {CSIDL_STARTUP, u"\\Windows\\StartUp"},
      {CSIDL_STARTMENU, u"\\Windows\\Start Menu"},
      {CSIDL_DESKTOPDIRECTORY, u"\\Windows\\Desktop"},
      {CSIDL_FONTS, u"\\Windows\\Fonts"},
      {CSIDL_WINDOWS, u"\\Windows"},
  };
  for (const auto& [csidl, path] : folders) {
    EXPECT_EQ(special_folder_path(csidl), path) << csidl;
  }
  // A number without a folder gives an empty optional, which a caller can tell apart from a path.
  EXPECT_FALSE(special_folder_path(0x00).has_value());
  EXPECT_FALSE(special_folder_path(0x99).has_value());
}

TEST(ShellFoldersTest, EveryFolderCanBeCreated) {
  test::TempImage image;
  FileSystem files(image.files());
  // CSIDL_PROGRAMS comes first, so creating it also makes `Windows` and `Start Menu`. The later
  // CSIDL_STARTMENU and CSIDL_WINDOWS then ask for folders that already exist, which must count as
  // success.
  for (int csidl : {CSIDL_PROGRAMS, CSIDL_PERSONAL, CSIDL_FAVORITES, CSIDL_STARTUP, CSIDL_STARTMENU,
                    CSIDL_DESKTOPDIRECTORY, CSIDL_FONTS, CSIDL_WINDOWS}) {
    std::u16string_view path = *special_folder_path(csidl);
    ASSERT_EQ(files.create_directories(path), ERROR_SUCCESS);
    EXPECT_TRUE(files.stat(path)->is_directory());
  }
  EXPECT_TRUE(std::filesystem::is_directory(image.files() / "Windows/Start Menu/Programs"));
}

}  // namespace
}  // namespace ppc::fs
