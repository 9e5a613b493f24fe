/*
 * Checks searching a folder by pattern and listing it whole. The fixture fills `Windows/Rings`
 * with eight files and one folder, and the tests compare names, order, entry details and error
 * codes from FileSystem::find and FileSystem::list. Names are converted to UTF-8 for comparison,
 * so failures print readably.
 */
#include <gtest/gtest.h>

#include "TempImage.h"
#include "fs/FileSystem.h"
#include "kernel/Text.h"

namespace ppc::fs {
namespace {

class SearchTest : public ::testing::Test {
 protected:
  // Each file holds its own name as contents, so its size is the length of its name: README has 6
  // bytes.
  void SetUp() override {
    for (const char* name : {"Ring1.wav", "ring2.WAV", "alarm.mp3", "README", "notes.txt.bak",
                             "a.b.c", "x", "Ring10.wav"}) {
      image.put(std::string("Windows/Rings/") + name, name);
    }
    image.folder("Windows/Rings/Sub");
  }

  // The names found for a pattern, in the order found.
  std::vector<std::string> found(std::u16string_view pattern) {
    Result<std::vector<EntryInfo>> entries = files.find(pattern);
    std::vector<std::string> names;
    // An error turns into an empty list, so a test that expects names fails on it, but the code
    // itself is lost; tests about errors call find directly.
    if (!entries) return names;
    for (const EntryInfo& entry : *entries) names.push_back(*kernel::utf16_to_utf8(entry.name));
    return names;
  }

  test::TempImage image;
  FileSystem files{image.files()};
};

// Matches come sorted by name without regard to case, whatever order the host folder keeps.
TEST_F(SearchTest, PatternsMatchInNameOrderIgnoringCase) {
  using Names = std::vector<std::string>;
  // The order follows the first differing character: "Ring1.wav" precedes "Ring10.wav" because "."
  // (0x2E) sorts before "0" (0x30), and "ring2.WAV" follows both because "2" is above "1". README
  // and Sub have no dot but still match `*.*`, as README does `readme.*`.
  const std::pair<std::u16string, Names> cases[] = {
      {u"*",
       {"a.b.c", "alarm.mp3", "notes.txt.bak", "README", "Ring1.wav", "Ring10.wav", "ring2.WAV",
        "Sub", "x"}},
      {u"*.*",
       {"a.b.c", "alarm.mp3", "notes.txt.bak", "README", "Ring1.wav", "Ring10.wav", "ring2.WAV",
        "Sub", "x"}},
      {u"*.wav", {"Ring1.wav", "Ring10.wav", "ring2.WAV"}},
      {u"*.WAV", {"Ring1.wav", "Ring10.wav", "ring2.WAV"}},
      {u"ring?.wav", {"Ring1.wav", "ring2.WAV"}},
      {u"?", {"x"}},
      {u"*.b*", {"a.b.c", "notes.txt.bak"}},
      {u"readme.*", {"README"}},
      {u"SUB", {"Sub"}},
      {u"ring1.WAV", {"Ring1.wav"}},
  };
  for (const auto& [pattern, expected] : cases) {
    std::u16string full = u"\\Windows\\Rings\\" + pattern;
    EXPECT_EQ(found(full), expected) << std::string(pattern.begin(), pattern.end());
  }
}

// A name comes before the longer names it begins, so "Ring1.wav" is listed before its backup
// "Ring1.wav.bak" however the files were created; names that differ only in case stay in the
// order of their exact units.
TEST_F(SearchTest, ANameComesBeforeTheNamesItBegins) {
  // A separate image, filled out of order, so that creation order cannot produce the expected
  // result by luck.
  test::TempImage other;
  for (const char* name : {"Ring1.wav.bak", "zeta.wav", "RING1.WAV.OLD", "Ring1.wav", "beta.wav"})
    other.put(std::string("Rings/") + name, name);
  FileSystem other_files{other.files()};
  Result<std::vector<EntryInfo>> entries = other_files.find(u"\\Rings\\*");
  ASSERT_TRUE(entries.ok());
  std::vector<std::string> names;
  for (const EntryInfo& entry : *entries) names.push_back(*kernel::utf16_to_utf8(entry.name));
  // After the common "ring1.wav." the folded "b" of "bak" sorts before the "o" of "OLD". Comparing
  // exact units would put the upper-case RING1.WAV.OLD first.
  EXPECT_EQ(names, (std::vector<std::string>{"beta.wav", "Ring1.wav", "Ring1.wav.bak",
                                             "RING1.WAV.OLD", "zeta.wav"}));
}

TEST_F(SearchTest, NoMatchAndMissingFolderFailDifferently) {
  EXPECT_EQ(files.find(u"\\Windows\\Rings\\*.ogg").error(), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(files.find(u"\\Windows\\Nowhere\\*").error(), ERROR_PATH_NOT_FOUND);
  // `x` is a file, so it cannot be searched as a folder.
  EXPECT_EQ(files.find(u"\\Windows\\Rings\\x\\*").error(), ERROR_PATH_NOT_FOUND);
  // The folder exists but the pattern after the last backslash is empty, which counts as finding
  // nothing.
  EXPECT_EQ(files.find(u"\\Windows\\Rings\\").error(), ERROR_FILE_NOT_FOUND);
  // Wildcards are accepted in the last part alone; in a folder name they make the path invalid.
  EXPECT_EQ(files.find(u"\\Win*\\Rings\\*").error(), ERROR_INVALID_NAME);
}

TEST_F(SearchTest, SearchesFromTheRoot) {
  EXPECT_EQ(found(u"\\*"), std::vector<std::string>{"Windows"});
  // A path without a leading backslash is taken from the root.
  EXPECT_EQ(found(u"*"), std::vector<std::string>{"Windows"});
  EXPECT_EQ(found(u"windows"), std::vector<std::string>{"Windows"});
}

TEST_F(SearchTest, EntriesCarryWhatTheFindRecordNeeds) {
  Result<std::vector<EntryInfo>> entries = files.find(u"\\WINDOWS\\RINGS\\r*");
  ASSERT_TRUE(entries.ok());
  for (const EntryInfo& entry : *entries) {
    std::string name = *kernel::utf16_to_utf8(entry.name);
    if (name == "README") {
      EXPECT_EQ(entry.size, 6u);
      EXPECT_EQ(entry.attributes, DWORD{FILE_ATTRIBUTE_ARCHIVE});
      EXPECT_GT(entry.write_time, 0u);
      EXPECT_NE(entry.object_id, 0u);
    }
  }
  // Without a wildcard the search returns the folder's own entry, not what is inside it.
  Result<std::vector<EntryInfo>> sub = files.find(u"\\Windows\\Rings\\Sub");
  ASSERT_TRUE(sub.ok());
  EXPECT_EQ(sub->front().attributes, DWORD{FILE_ATTRIBUTE_DIRECTORY});
  EXPECT_EQ(sub->front().size, 0u);
}

TEST_F(SearchTest, ListingGivesTheWholeFolder) {
  Result<std::vector<EntryInfo>> entries = files.list(u"\\windows\\rings");
  ASSERT_TRUE(entries.ok());
  // Eight files and the folder Sub.
  EXPECT_EQ(entries->size(), 9u);
  EXPECT_EQ(files.list(u"\\windows\\rings\\x").error(), ERROR_PATH_NOT_FOUND);
}

}  // namespace
}  // namespace ppc::fs
