// Files that refuse changes (a device opened read-only on a full disk): every change fails with
// the error given and leaves the tree as it was, while reading goes on.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "TempImage.h"
#include "fs/FileSystem.h"

namespace ppc::fs {
namespace {

using test::TempImage;

// The image is filled through the host-side helpers before changes are refused. A list of attempts
// then runs against that one tree, a snapshot shows that nothing moved, and the reads at the end
// use the same FileSystem with the refusal still in force.
TEST(RefusedChanges, EveryChangeFailsWithTheErrorAndReadingGoesOn) {
  TempImage image;
  image.put("Windows/Ring1.wav", "ring");
  image.folder("Empty");
  FileSystem files{image.files()};
  files.refuse_changes(ERROR_DISK_FULL);
  EXPECT_EQ(files.refusal(), DWORD{ERROR_DISK_FULL});
  // Taken after the FileSystem is built, since opening the files may itself tidy the host folder;
  // earlier, that would count as a difference.
  const auto before = TempImage::snapshot(image.files());

  // Reduces an open to its error code, with ERROR_SUCCESS for an open that worked, so that opens
  // fit the same table as calls returning a DWORD.
  const auto open = [&](DWORD access, DWORD creation) {
    OpenRequest request;
    request.access = access;
    request.creation = creation;
    auto opened = files.open(u"\\Windows\\Ring1.wav", request);
    return opened ? DWORD{ERROR_SUCCESS} : opened.error();
  };
  struct Change {
    const char* what;
    std::function<DWORD()> attempt;
  };
  // The lambdas run in the loop below, not here. They share one tree, which works only while each
  // attempt fails: if `remove` took away \Windows, the move after it would fail with a different
  // error.
  const Change changes[] = {
      {"put_file", [&] { return files.put_file(u"\\Windows\\new.txt", "x"); }},
      {"put_file over a file", [&] { return files.put_file(u"\\Windows\\Ring1.wav", "x"); }},
      {"create_directory", [&] { return files.create_directory(u"\\New"); }},
      {"create_directories", [&] { return files.create_directories(u"\\New\\Deeper"); }},
      {"remove_directory", [&] { return files.remove_directory(u"\\Empty"); }},
      {"delete_file", [&] { return files.delete_file(u"\\Windows\\Ring1.wav"); }},
      {"remove", [&] { return files.remove(u"\\Windows"); }},
      {"move", [&] { return files.move(u"\\Windows\\Ring1.wav", u"\\Windows\\Ring2.wav"); }},
      {"copy",
       [&] {
         // Ring2.wav does not exist, so IfExists::Fail cannot be what stops the copy.
         return files.copy(u"\\Windows\\Ring1.wav", u"\\Windows\\Ring2.wav", IfExists::Fail);
       }},
      {"set_attributes",
       [&] { return files.set_attributes(u"\\Windows\\Ring1.wav", FILE_ATTRIBUTE_HIDDEN); }},
      {"open to write", [&] { return open(GENERIC_WRITE, OPEN_EXISTING); }},
      {"open to truncate", [&] { return open(GENERIC_READ | GENERIC_WRITE, TRUNCATE_EXISTING); }},
      {"open always creating",
       [&] {
         OpenRequest request;
         // OPEN_ALWAYS on a missing file has to create it, which is a change; on an existing file
         // the same mode is accepted further down.
         request.creation = OPEN_ALWAYS;
         auto opened = files.open(u"\\Windows\\made.txt", request);
         return opened ? DWORD{ERROR_SUCCESS} : opened.error();
       }},
      {"create always", [&] { return open(GENERIC_READ, CREATE_ALWAYS); }},
  };
  for (const Change& change : changes) {
    SCOPED_TRACE(change.what);
    EXPECT_EQ(change.attempt(), DWORD{ERROR_DISK_FULL});
  }
  // Catches an attempt that returns the right error but has already altered a name, a folder or
  // some contents.
  EXPECT_EQ(TempImage::snapshot(image.files()), before);

  // Reading: opening an existing file to read (also with OPEN_ALWAYS), listing, reading text.
  EXPECT_EQ(open(GENERIC_READ, OPEN_EXISTING), DWORD{ERROR_SUCCESS});
  EXPECT_EQ(open(GENERIC_READ, OPEN_ALWAYS), DWORD{ERROR_SUCCESS});
  std::string text;
  EXPECT_EQ(files.read_text(u"\\Windows\\Ring1.wav", text), DWORD{ERROR_SUCCESS});
  EXPECT_EQ(text, "ring");
  auto listing = files.list(u"\\Windows");
  ASSERT_TRUE(listing);
  // Just Ring1.wav: neither new.txt, Ring2.wav nor made.txt was left behind.
  EXPECT_EQ(listing->size(), 1u);
}

}  // namespace
}  // namespace ppc::fs
