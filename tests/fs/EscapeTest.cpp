/*
 * Tries to get out of the image by path spelling and by symbolic link, and checks that FileSystem
 * neither follows nor reveals anything on the way. The fixture plants links to a file outside, to
 * the outside folder and to the host's root, next to one real file. Two table-driven tests run
 * each operation on each path in kEscapes and compare snapshots of both folders from before and
 * after. The remaining tests cover links met in another case, in listings and during removal.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <functional>

#include "TempImage.h"
#include "fs/FileSystem.h"

namespace ppc::fs {
namespace {

// Every way of writing a path that could lead out of files/, and every operation on it: none may
// reach the outside folder, and none may create anything anywhere.
class EscapeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Comes before the links, because it brings the Windows folder into being and two of them are
    // placed inside it.
    image.put("Windows/real.txt", "real");
    std::ofstream(image.outside() / "secret.txt") << "secret";
    // A relative target is resolved from the folder holding the link: from files/Windows, two
    // steps up leave files/ and reach its sibling, outside/.
    link("../../outside/secret.txt", "Windows/evil.txt");
    link(image.outside().string(), "Windows/evildir");
    link("/", "abs");
  }

  void link(const std::string& target, const std::string& name) {
    // A fatal assertion in a helper ends only the helper, so SetUp would carry on after a link
    // that could not be made. The host does not check that the target exists.
    ASSERT_EQ(::symlink(target.c_str(), (image.files() / name).c_str()), 0);
  }

  test::TempImage image;
  FileSystem files{image.files()};
};

// A literal with a NUL inside, kept whole.
template <std::size_t N>
std::u16string with_nul(const char16_t (&text)[N]) {
  // N counts the terminating NUL of the literal, so N - 1 drops that one and keeps the one inside.
  // Built from the pointer alone, the text would shrink to \Windows\real.txt, an ordinary path
  // that is meant to work.
  return std::u16string(text, N - 1);
}

// Either code tells the device that nothing is there. An answer such as ERROR_ACCESS_DENIED would
// give away that the name is held by something.
bool is_missing(DWORD error) {
  return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

// Some of these would resolve to a place inside the image, such as \Windows\.\real.txt, and are
// refused all the same because of the dot name. The links are spelled exactly as on the host,
// which matters for the create tests: in another case the name may count as free.
const std::u16string kEscapes[] = {
    u"\\..\\x",
    u"\\..\\outside\\secret.txt",
    u"\\Windows\\..\\..\\x",
    u"\\Windows\\..\\..\\outside\\secret.txt",
    u"..\\x",
    u"..\\outside\\secret.txt",
    u"\\Windows\\.\\real.txt",
    u"\\Windows\\..",
    u"C:\\x",
    u"C:\\Windows\\real.txt",
    u"\\\\server\\x",
    u"/etc/passwd",
    u"\\Windows/..",
    u"\\Windows/../../outside/secret.txt",
    with_nul(u"\\Windows\\real.txt\0\\..\\..\\outside\\secret.txt"),
    u"\\Windows\\evil.txt",  // a link to a file outside
    u"\\Windows\\evildir",   // a link to the outside folder
    u"\\Windows\\evildir\\secret.txt",
    u"\\Windows\\evildir\\new.txt",
    u"\\abs\\etc\\passwd",  // a link to the host's root
    u"\\abs",
};

TEST_F(EscapeTest, ALinkIsMissedInAnyCase) {
  for (const char16_t* path : {u"\\WINDOWS\\EVIL.TXT", u"\\windows\\EvilDir\\secret.txt"}) {
    EXPECT_TRUE(is_missing(files.stat(path).error()));
  }
}

// The device cannot see a link, so the name it would have is free; on a host that tells case
// apart, a new file in another case is simply a new file inside the image.
TEST_F(EscapeTest, ANameHeldByALinkInAnotherCaseIsANewFile) {
  std::vector<std::string> outside_before = test::TempImage::snapshot(image.outside());
  EXPECT_EQ(files.write_text(u"\\Windows\\EVIL.TXT", "mine"), ERROR_SUCCESS);
  EXPECT_EQ(test::TempImage::read(image.files() / "Windows/EVIL.TXT"), "mine");
  // Writing through the link would have changed secret.txt, and replacing the link would have lost
  // it; this check and the snapshot rule out both.
  EXPECT_TRUE(std::filesystem::is_symlink(image.files() / "Windows/evil.txt"));
  EXPECT_EQ(test::TempImage::snapshot(image.outside()), outside_before);
}

TEST_F(EscapeTest, LookupsFailAsForAMissingFile) {
  // Each operation is reduced to a function from path to error code, so that one loop can run them
  // all. Operations that need a second path get a valid one, which leaves the path under test as
  // the sole reason to fail.
  const std::pair<const char*, std::function<DWORD(const std::u16string&)>> lookups[] = {
      {"stat", [&](const auto& p) { return files.stat(p).error(); }},
      {"host_path", [&](const auto& p) { return files.host_path(p).error(); }},
      {"open existing",
       [&](const auto& p) {
         return files.open(p, {GENERIC_READ, 0, OPEN_EXISTING, 0}).error();
       }},
      {"truncate existing",
       [&](const auto& p) {
         // Truncation would destroy the contents of a file reached through a link, so this must
         // fail before anything is opened for writing.
         return files.open(p, {GENERIC_WRITE, 0, TRUNCATE_EXISTING, 0}).error();
       }},
      {"list", [&](const auto& p) { return files.list(p).error(); }},
      {"find", [&](const auto& p) { return files.find(p).error(); }},
      {"find inside", [&](const auto& p) { return files.find(p + u"\\*").error(); }},
      {"read_text",
       [&](const auto& p) {
         std::string text;
         DWORD error = files.read_text(p, text);
         // A refused read must not hand over any text along with its error.
         EXPECT_EQ(text, "");
         return error;
       }},
      {"delete_file", [&](const auto& p) { return files.delete_file(p); }},
      {"remove_directory", [&](const auto& p) { return files.remove_directory(p); }},
      {"set_attributes",
       [&](const auto& p) { return files.set_attributes(p, FILE_ATTRIBUTE_READONLY); }},
      {"remove", [&](const auto& p) { return files.remove(p); }},
      {"move from", [&](const auto& p) { return files.move(p, u"\\moved.txt"); }},
      {"copy from",
       [&](const auto& p) { return files.copy(p, u"\\copied.txt", IfExists::Replace); }},
  };
  // Taken once for the whole table, as no case may change anything. A difference at the end
  // therefore shows that some case did harm, but not which one.
  std::vector<std::string> outside_before = test::TempImage::snapshot(image.outside());
  std::vector<std::string> files_before = test::TempImage::snapshot(image.files());
  for (const std::u16string& path : kEscapes) {
    EXPECT_FALSE(files.exists(path));
    // This call returns the attributes themselves, so failure shows as a special value instead of
    // an error code.
    EXPECT_EQ(files.attributes(path), INVALID_FILE_ATTRIBUTES);
    for (const auto& [operation, run] : lookups) {
      DWORD error = run(path);
      EXPECT_TRUE(is_missing(error))
          << operation << " on path of length " << path.size() << " gave " << error;
    }
  }
  EXPECT_EQ(test::TempImage::snapshot(image.outside()), outside_before);
  EXPECT_EQ(test::TempImage::snapshot(image.files()), files_before);
}

TEST_F(EscapeTest, CreatesFailAndCreateNothing) {
  // The operations here may normally bring a new entry into being, so a missing target is no
  // obstacle for them and the path itself has to be refused. Copy and move start from real.txt,
  // which exists, and the closing snapshot of files/ also shows that a refused move left it in
  // place.
  const std::pair<const char*, std::function<DWORD(const std::u16string&)>> creates[] = {
      {"create always",
       [&](const auto& p) {
         return files.open(p, {GENERIC_WRITE, 0, CREATE_ALWAYS, 0}).error();
       }},
      {"open always",
       [&](const auto& p) {
         return files.open(p, {GENERIC_WRITE, 0, OPEN_ALWAYS, 0}).error();
       }},
      {"create new",
       [&](const auto& p) {
         return files.open(p, {GENERIC_WRITE, 0, CREATE_NEW, 0}).error();
       }},
      {"create_directory", [&](const auto& p) { return files.create_directory(p); }},
      {"create_directories", [&](const auto& p) { return files.create_directories(p); }},
      {"put_file", [&](const auto& p) { return files.put_file(p, "pwned"); }},
      {"copy to",
       [&](const auto& p) { return files.copy(u"\\Windows\\real.txt", p, IfExists::Replace); }},
      {"move to", [&](const auto& p) { return files.move(u"\\Windows\\real.txt", p); }},
  };
  std::vector<std::string> outside_before = test::TempImage::snapshot(image.outside());
  std::vector<std::string> files_before = test::TempImage::snapshot(image.files());
  for (const std::u16string& path : kEscapes) {
    for (const auto& [operation, run] : creates) {
      // Any error will do here, whereas the look-ups must answer as if the file were missing.
      EXPECT_NE(run(path), ERROR_SUCCESS) << operation << " on path of length " << path.size();
    }
  }
  EXPECT_EQ(test::TempImage::snapshot(image.outside()), outside_before);
  EXPECT_EQ(test::TempImage::snapshot(image.files()), files_before);
}

TEST_F(EscapeTest, LinksAreInvisibleToListings) {
  Result<std::vector<EntryInfo>> entries = files.list(u"\\Windows");
  ASSERT_TRUE(entries.ok());
  // On the host the folder holds three entries, real.txt and two links; only the real file may be
  // listed.
  ASSERT_EQ(entries->size(), 1u);
  EXPECT_EQ(entries->front().name, u"real.txt");
  Result<std::vector<EntryInfo>> root = files.find(u"\\*");
  ASSERT_TRUE(root.ok());
  // The link abs sits beside Windows in the root and must not match the wildcard.
  ASSERT_EQ(root->size(), 1u);
  EXPECT_EQ(root->front().name, u"Windows");
}

TEST_F(EscapeTest, RemovingAFolderRemovesLinksNotWhatTheyPointAt) {
  std::vector<std::string> outside_before = test::TempImage::snapshot(image.outside());
  // The folder contains evildir, a link to the outside folder. A recursive removal that walked
  // through it would delete secret.txt, so links have to be unlinked and not entered.
  EXPECT_EQ(files.remove(u"\\Windows"), ERROR_SUCCESS);
  // symlink_status looks at the entry itself and does not follow it, so even a dangling link left
  // under this name would be noticed.
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(image.files() / "Windows")));
  EXPECT_EQ(test::TempImage::snapshot(image.outside()), outside_before);
}

TEST_F(EscapeTest, AFolderWithOnlyALinkIsNotEmpty) {
  // The device cannot see the link, but removing the folder would lose it silently.
  image.folder("Linked");
  link("../../outside/secret.txt", "Linked/hidden");
  // remove_directory refuses here, whereas remove, in the test above, takes the links away
  // together with the folder.
  EXPECT_EQ(files.remove_directory(u"\\Linked"), ERROR_DIR_NOT_EMPTY);
  EXPECT_TRUE(std::filesystem::is_symlink(image.files() / "Linked/hidden"));
}

}  // namespace
}  // namespace ppc::fs
