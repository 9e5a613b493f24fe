/*
 * Checks reading, writing, seeking, resizing and access rights on open files. A test opens `f.bin`
 * through the fixture's FileSystem, works on the FileObject it gets, and compares the outcome with
 * what the handle reports or with the host file in the temporary image. The host file is read
 * while the handle is still open, so the tests rely on a write reaching it without a flush or a
 * close.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "TempImage.h"
#include "fs/FileObject.h"
#include "fs/FileSystem.h"

namespace ppc::fs {
namespace {

class FileObjectTest : public ::testing::Test {
 protected:
  // The default OPEN_ALWAYS lets a test begin with no file; tests that put one first pass
  // OPEN_EXISTING, so that a missing file would show as an error.
  FileObject open(DWORD access, DWORD creation = OPEN_ALWAYS) {
    Result<OpenedFile> opened =
        files.open(u"\\f.bin", {access, FILE_SHARE_READ | FILE_SHARE_WRITE, creation, 0});
    EXPECT_TRUE(opened.ok());
    return FileObject(std::move(*opened));
  }

  static std::span<const std::byte> bytes(const char* text) {
    return std::as_bytes(std::span(text, std::strlen(text)));
  }

  // Makes a single read of up to 64 bytes from the current position and cuts the buffer to the
  // count returned. Test contents must stay within 64 bytes, and the read moves the position on.
  std::string read_all(FileObject& file) {
    std::string out(64, '\0');
    Result<std::size_t> got = file.read(std::as_writable_bytes(std::span(out)));
    EXPECT_TRUE(got.ok());
    out.resize(got.ok() ? *got : 0);
    return out;
  }

  // Must be declared before `files`, which is built from its path; destruction runs in reverse, so
  // the folder is deleted last.
  test::TempImage image;
  FileSystem files{image.files()};
};

TEST_F(FileObjectTest, WritesReadsAndSeeks) {
  FileObject file = open(GENERIC_READ | GENERIC_WRITE);
  EXPECT_EQ(*file.write(bytes("hello world")), 11u);
  EXPECT_EQ(*file.size(), 11u);
  EXPECT_EQ(*file.seek(0, FILE_BEGIN), 0u);
  EXPECT_EQ(read_all(file), "hello world");
  EXPECT_EQ(read_all(file), "");  // at the end a read gets nothing and is no error
  // 11 - 5 = 6, the index of the "w".
  EXPECT_EQ(*file.seek(-5, FILE_END), 6u);
  EXPECT_EQ(read_all(file), "world");
  // Reading "world" left the position at 11, so -11 lands exactly on 0, which is still allowed.
  EXPECT_EQ(*file.seek(-11, FILE_CURRENT), 0u);
  EXPECT_EQ(*file.seek(6, FILE_CURRENT), 6u);
  EXPECT_EQ(*file.write(bytes("WORLD")), 5u);
  EXPECT_EQ(test::TempImage::read(image.files() / "f.bin"), "hello WORLD");
}

TEST_F(FileObjectTest, SeekingOutOfRangeLeavesThePosition) {
  FileObject file = open(GENERIC_READ | GENERIC_WRITE);
  file.write(bytes("abcdef"));
  file.seek(2, FILE_BEGIN);
  // 2 - 3 = -1, before the start of the file.
  EXPECT_EQ(file.seek(-3, FILE_CURRENT).error(), ERROR_NEGATIVE_SEEK);
  EXPECT_EQ(file.seek(10, FILE_BEGIN, 9).error(), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(file.seek(0, 7).error(), ERROR_INVALID_PARAMETER);
  // Starting at "c" proves that the position is still 2 after the three refused seeks.
  EXPECT_EQ(read_all(file), "cdef");
}

TEST_F(FileObjectTest, WritingPastTheEndFillsWithZeros) {
  FileObject file = open(GENERIC_WRITE);
  EXPECT_EQ(*file.seek(3, FILE_BEGIN), 3u);
  file.write(bytes("x"));
  // The length is passed because the literal begins with a zero byte, where a plain C string would
  // end.
  EXPECT_EQ(test::TempImage::read(image.files() / "f.bin"), std::string("\0\0\0x", 4));
}

TEST_F(FileObjectTest, SetEndCutsOrGrowsTheFileAtThePosition) {
  FileObject file = open(GENERIC_WRITE);
  file.write(bytes("0123456789"));
  file.seek(4, FILE_BEGIN);
  EXPECT_EQ(file.set_end(), ERROR_SUCCESS);
  EXPECT_EQ(*file.size(), 4u);
  // Seeking beyond the end is allowed; it is set_end that then grows the file from 4 to 8 bytes.
  file.seek(8, FILE_BEGIN);
  EXPECT_EQ(file.set_end(), ERROR_SUCCESS);
  EXPECT_EQ(*file.size(), 8u);
  EXPECT_EQ(file.flush(), ERROR_SUCCESS);
}

TEST_F(FileObjectTest, AccessIsWhatTheHandleWasOpenedFor) {
  image.put("f.bin", "data");
  FileObject reader = open(GENERIC_READ, OPEN_EXISTING);
  EXPECT_EQ(reader.write(bytes("x")).error(), ERROR_ACCESS_DENIED);
  EXPECT_EQ(reader.set_end(), ERROR_ACCESS_DENIED);
  EXPECT_EQ(reader.flush(), ERROR_ACCESS_DENIED);
  // Access 0 asks for neither reading nor writing, yet the size can still be queried.
  FileObject query = open(0, OPEN_EXISTING);
  std::byte buffer[4];
  EXPECT_EQ(query.read(buffer).error(), ERROR_ACCESS_DENIED);
  EXPECT_EQ(*query.size(), 4u);
  FileObject writer = open(GENERIC_WRITE, OPEN_EXISTING);
  EXPECT_EQ(writer.read(buffer).error(), ERROR_ACCESS_DENIED);
  EXPECT_EQ(test::TempImage::read(image.files() / "f.bin"), "data");
}

TEST_F(FileObjectTest, EachHandleHasItsOwnPosition) {
  image.put("f.bin", "abcdef");
  FileObject first = open(GENERIC_READ, OPEN_EXISTING);
  FileObject second = open(GENERIC_READ, OPEN_EXISTING);
  first.seek(4, FILE_BEGIN);
  EXPECT_EQ(read_all(second), "abcdef");
  EXPECT_EQ(read_all(first), "ef");
}

}  // namespace
}  // namespace ppc::fs
