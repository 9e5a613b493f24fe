/*
 * Drives one FileSystem from eight threads at once, to show that look-ups, listings and share
 * checks hold up under parallel use. Worker threads record outcomes in atomics or in slots of
 * their own, and the main thread judges them after joining.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "TempImage.h"
#include "fs/FileObject.h"
#include "fs/FileSystem.h"

namespace ppc::fs {
namespace {

// Devices in the parallel scheduler mode call one file system from several threads at once.
TEST(ConcurrencyTest, ThreadsWorkingInOneFolderDoNotDisturbEachOther) {
  test::TempImage image;
  FileSystem files(image.files());
  for (int i = 0; i < 20; ++i) image.put("Shared/File" + std::to_string(i) + ".txt", "x");
  constexpr int kThreads = 8;
  constexpr int kRounds = 40;
  std::atomic<int> failures{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int round = 0; round < kRounds; ++round) {
        // Letters A to H give each thread its own file, ThreadA.tmp to ThreadH.tmp, so any failure
        // comes from interference and not from a shared name.
        std::u16string mine = u"\\SHARED\\Thread" + std::u16string(1, u'A' + t) + u".tmp";
        if (files.write_text(mine, "data") != ERROR_SUCCESS) ++failures;
        // Case-insensitive look-ups scan the folder, while others add and remove entries.
        if (!files.exists(u"\\shared\\FILE7.TXT")) ++failures;
        Result<std::vector<EntryInfo>> listed = files.find(u"\\Shared\\file*.txt");
        // The pattern matches File0.txt to File19.txt but none of the .tmp files, so the count
        // must stay 20 whatever the other threads are doing.
        if (!listed || listed->size() != 20) ++failures;
        Result<OpenedFile> reader =
            files.open(u"\\shared\\file3.txt", {GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING, 0});
        if (!reader) ++failures;
        if (files.delete_file(mine) != ERROR_SUCCESS) ++failures;
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(failures.load(), 0);
  // Without a pattern, a .tmp file left behind would raise this count.
  EXPECT_EQ(files.list(u"\\Shared")->size(), 20u);
}

TEST(ConcurrencyTest, OnlyOneExclusiveOpenWins) {
  test::TempImage image;
  FileSystem files(image.files());
  image.put("lock.txt", "");
  constexpr int kThreads = 8;
  std::atomic<int> winners{0};
  std::atomic<bool> go{false};
  // Sized before the threads start, and each thread touches only index t, so neither vector needs
  // a lock.
  std::vector<DWORD> errors(kThreads, ERROR_SUCCESS);
  std::vector<std::optional<OpenedFile>> held(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      while (!go) std::this_thread::yield();
      Result<OpenedFile> opened = files.open(u"\\lock.txt", {GENERIC_WRITE, 0, OPEN_EXISTING, 0});
      errors[t] = opened.error();
      // The winner keeps its open until every thread has tried.
      if (opened) {
        held[t] = std::move(*opened);
        ++winners;
      }
    });
  }
  // Released only once every thread has been created, so that the opens crowd together instead of
  // running one by one.
  go = true;
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(winners.load(), 1);
  // Losing must look like an ordinary sharing conflict; any other error would point to a race
  // inside the open.
  for (DWORD error : errors) {
    EXPECT_TRUE(error == ERROR_SUCCESS || error == ERROR_SHARING_VIOLATION) << error;
  }
}

}  // namespace
}  // namespace ppc::fs
