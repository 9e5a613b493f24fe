// PNG files: a surface survives a write and a read; bad files are reported, not accepted.
#include <gtest/gtest.h>
#include <unistd.h>

#include "gdi/Png.h"

namespace ppc::gdi {
namespace {

Surface sample() {
  Surface s(Size{7, 5});
  for (int y = 0; y < 5; ++y) {
    // Red and green peak at 216 and 240 and fit a byte. The blue product reaches 6 * 4 * 13 = 312,
    // so it is masked, giving 56.
    for (int x = 0; x < 7; ++x) s.set_pixel(x, y, make_rgb(x * 36, y * 60, (x * y * 13) & 0xFF));
  }
  return s;
}

TEST(Png, RoundTripThroughAFileKeepsEveryPixel) {
  char folder[] = "/tmp/ppc-png-XXXXXX";
  // mkdtemp writes the final name over the X characters, so the template has to be a writable
  // array.
  ASSERT_NE(mkdtemp(folder), nullptr);
  const std::filesystem::path path = std::filesystem::path(folder) / "shot.png";
  std::string error;
  ASSERT_TRUE(write_png(sample(), path, &error)) << error;
  auto back = read_png(path, &error);
  ASSERT_TRUE(back) << error;
  EXPECT_EQ(*back, sample());
  std::filesystem::remove_all(folder);
}

TEST(Png, RoundTripInMemory) {
  const auto bytes = encode_png(sample());
  ASSERT_TRUE(bytes);
  EXPECT_EQ(std::vector<std::uint8_t>(bytes->begin(), bytes->begin() + 4),
            (std::vector<std::uint8_t>{0x89, 'P', 'N', 'G'}));
  auto back = decode_png(*bytes);
  ASSERT_TRUE(back);
  EXPECT_EQ(*back, sample());
}

TEST(Png, BrokenAndMissingFilesAreErrors) {
  std::string error;
  auto bytes = *encode_png(sample());
  // Half the data keeps the signature but loses the end, so the decoder has to notice the
  // truncation itself.
  bytes.resize(bytes.size() / 2);
  EXPECT_FALSE(decode_png(bytes, &error));
  EXPECT_FALSE(error.empty());
  // Here the signature itself is wrong.
  const std::uint8_t junk[] = {1, 2, 3, 4, 5};
  EXPECT_FALSE(decode_png(junk, &error));
  // Cleared so that the path found below can only come from read_png.
  error.clear();
  EXPECT_FALSE(read_png("/nonexistent/none.png", &error));
  EXPECT_NE(error.find("/nonexistent/none.png"), std::string::npos);
  EXPECT_FALSE(write_png(sample(), "/nonexistent/dir/out.png", &error));
  EXPECT_FALSE(encode_png(Surface(), &error));
}

}  // namespace
}  // namespace ppc::gdi
