// Icons and bitmaps from a module: the image chosen for each requested size, its pixels and
// transparency as drawn in the pixel-art source (tests/modules/ResourceLibrary*.icon and
// .bitmap), and the bitmap's pixels.
#include <string>
#include <vector>

#include "gdi/Gdi.h"
#include "kernel/Current.h"
#include "res/ImageResources.h"
#include "resources/ResourceTestSupport.h"

namespace {

using ppc::test::make_device;
using ppc::test::with_resource_library;

// Loads icons and bitmaps from the resource test library inside a simulated process and compares
// them with the authored pictures. For icons, icon_side tells which image was chosen, draw turns
// it into a flat list of pixels, and expect_pixels checks selected positions in that list.
// Transparent pixels are recognised by this background colour showing through. The decoding tests
// at the end need no device: they hand bytes built in memory straight to the decoders.
constexpr COLORREF kBackground = RGB(0x11, 0x22, 0x33);
constexpr COLORREF kBlue = RGB(0x1E, 0x5A, 0xA8);
constexpr COLORREF kWhite = RGB(0xFF, 0xFF, 0xFF);
constexpr COLORREF kRed = RGB(0xD0, 0x30, 0x20);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kGreen = RGB(0x20, 0xA0, 0x40);
constexpr COLORREF kMagenta = RGB(0xFF, 0x00, 0xFF);

// The size of the icon's own image.
int icon_side(HICON icon) {
  auto found = ppc::kernel::current_device().gdi().find_icon(icon);
  // An unknown handle gives -1 and an image that is not square gives -2. Neither can equal a real
  // side, so a comparison fails and its message tells the two apart.
  if (!found) return -1;
  const auto size = found->primary().size();
  return size.width == size.height ? size.width : -2;
}

// The icon drawn at its own size over a square of kBackground: transparent pixels show it.
std::vector<COLORREF> draw(HICON icon, int side) {
  HDC dc = CreateCompatibleDC(nullptr);
  // Without initial bits the content of the bitmap is undefined, so the fill below must come
  // before the icon is drawn.
  HBITMAP target = CreateBitmap(side, side, 1, 32, nullptr);
  HGDIOBJ old = SelectObject(dc, target);
  HBRUSH brush = CreateSolidBrush(kBackground);
  RECT all{0, 0, side, side};
  FillRect(dc, &all, brush);
  // Zero width and height without DI_DEFAULTSIZE mean the icon's own size, so nothing is scaled.
  // `side` must therefore match the icon, or the list holds a cropped picture or extra background.
  EXPECT_TRUE(DrawIconEx(dc, 0, 0, icon, 0, 0, 0, nullptr, DI_NORMAL));
  std::vector<COLORREF> pixels;
  // Row by row from the top, which puts pixel (x, y) at index y * side + x. expect_pixels relies
  // on this order.
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) pixels.push_back(GetPixel(dc, x, y));
  // The old bitmap goes back first, because a bitmap that is still selected into a device context
  // cannot be deleted.
  SelectObject(dc, old);
  DeleteObject(brush);
  DeleteObject(target);
  DeleteDC(dc);
  return pixels;
}

struct Pixel {
  int x;
  int y;
  COLORREF colour;
};

// Pixels of the main icon's two images, read off the source art.
const std::vector<Pixel> kMain16 = {{0, 0, kBackground}, {1, 0, kBackground},   {2, 0, kBlack},
                                    {1, 1, kBlue},       {5, 3, kWhite},        {7, 6, kRed},
                                    {6, 6, kBlue},       {15, 15, kBackground}, {0, 2, kBlack},
                                    {15, 1, kBackground}};
// Pixel (6, 6) is white here and blue in kMain16, so a picture compared with the wrong list fails.
const std::vector<Pixel> kMain32 = {{0, 0, kBackground}, {4, 0, kBackground},   {5, 0, kBlack},
                                    {0, 5, kBlack},      {6, 6, kWhite},        {14, 10, kRed},
                                    {13, 10, kBlue},     {31, 31, kBackground}, {31, 5, kBlack}};

// `drawn` must hold side * side pixels, and the wanted positions must lie inside the image. For
// side 16, pixel (5, 3) is index 3 * 16 + 5 = 53.
void expect_pixels(const std::vector<COLORREF>& drawn, int side, const std::vector<Pixel>& want) {
  for (const Pixel& p : want) {
    EXPECT_EQ(drawn[static_cast<std::size_t>(p.y * side + p.x)], p.colour)
        << "pixel (" << p.x << ", " << p.y << ") of the " << side << " x " << side << " image";
  }
}

struct SizeCase {
  int cx;
  int cy;
  int side;  // the image LoadImageW should pick
};

// Makes GoogleTest show a failing parameter as "20 x 20 -> 16".
void PrintTo(const SizeCase& c, std::ostream* out) {
  *out << c.cx << " x " << c.cy << " -> " << c.side;
}

class IconSizes : public testing::TestWithParam<SizeCase> {};

TEST_P(IconSizes, LoadImageGivesTheNearestAuthoredImageUnscaled) {
  const SizeCase c = GetParam();
  auto device = make_device();
  with_resource_library(*device, [&](HINSTANCE library) {
    HICON icon = reinterpret_cast<HICON>(
        LoadImageW(library, MAKEINTRESOURCE(kIconMain), IMAGE_ICON, c.cx, c.cy, 0));
    ASSERT_NE(icon, nullptr);
    // An ASSERT here leaves the lambda, so an icon of the wrong size is not compared with a pixel
    // list that was not meant for it.
    ASSERT_EQ(icon_side(icon), c.side);
    expect_pixels(draw(icon, c.side), c.side, c.side == 16 ? kMain16 : kMain32);
    EXPECT_TRUE(DestroyIcon(icon));
  });
}

// The icon has images of 16 and 32 pixels. A request for 20 is 4 away from 16 and 12 from 32, so
// it gets 16; 24 is 8 away from both. 48 gets the largest there is instead of an enlarged one.
// Zero for both sides gives the 32-pixel image, while 16 x 0 still gives 16.
INSTANTIATE_TEST_SUITE_P(Requests, IconSizes,
                         testing::Values(SizeCase{16, 16, 16}, SizeCase{32, 32, 32},
                                         SizeCase{20, 20, 16}, SizeCase{0, 0, 32},
                                         SizeCase{24, 24, 32},  // a tie goes to the larger
                                         SizeCase{48, 48, 32}, SizeCase{16, 0, 16}),
                         [](const testing::TestParamInfo<SizeCase>& info) {
                           // Both numbers go into the name, because 16 x 16 and 16 x 0 would
                           // otherwise get the same one, and test names must be unique.
                           return "Asked" + std::to_string(info.param.cx) + "x" +
                                  std::to_string(info.param.cy);
                         });

TEST(IconResources, LoadIconGivesTheNaturalThirtyTwoPixelImage) {
  auto device = make_device();
  with_resource_library(*device, [&](HINSTANCE library) {
    HICON icon = LoadIconW(library, MAKEINTRESOURCE(kIconMain));
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon_side(icon), 32);
    expect_pixels(draw(icon, 32), 32, kMain32);
    // The text form of an id names the same icon; each load is a handle of its own.
    HICON by_text = LoadIconW(library, u"#101");
    ASSERT_NE(by_text, nullptr);
    EXPECT_NE(by_text, icon);
    // Compares all 1024 pixels, not just the selected ones.
    EXPECT_EQ(draw(by_text, 32), draw(icon, 32));
    DestroyIcon(by_text);
    DestroyIcon(icon);
  });
}

TEST(IconResources, AnIconWithOneSizeGivesThatSizeWhateverIsAsked) {
  auto device = make_device();
  with_resource_library(*device, [&](HINSTANCE library) {
    HICON natural = LoadIconW(library, MAKEINTRESOURCE(kIconSmallOnly));
    HICON large = reinterpret_cast<HICON>(
        LoadImageW(library, MAKEINTRESOURCE(kIconSmallOnly), IMAGE_ICON, 32, 32, 0));
    // Both loaders aim at 32 pixels here, and both must return the 16-pixel image without
    // stretching it.
    for (HICON icon : {natural, large}) {
      ASSERT_NE(icon, nullptr);
      EXPECT_EQ(icon_side(icon), 16);
      expect_pixels(draw(icon, 16), 16,
                    {{0, 0, kBackground},
                     {7, 1, kGreen},
                     {8, 1, kGreen},
                     {6, 1, kBackground},
                     {0, 7, kBackground},
                     {1, 7, kGreen},
                     {7, 7, kGreen}});
      DestroyIcon(icon);
    }
  });
}

TEST(BitmapResources, PixelsAsAuthoredThroughBothLoaders) {
  // The authored picture, 8 wide and 5 high: 'm' is magenta and 'k' is black.
  const char* const kRows[] = {"mkkmmkkm", "kmmkmmkm", "kmmkmmkm", "kmmkmmkm", "mkkmmkkk"};
  auto device = make_device();
  with_resource_library(*device, [&](HINSTANCE library) {
    HBITMAP loaded = LoadBitmapW(library, MAKEINTRESOURCE(kBitmapDigits));
    // Zero sizes with no flags ask for the bitmap at its own size, so both loaders must give 8 x
    // 5.
    HBITMAP image = reinterpret_cast<HBITMAP>(
        LoadImageW(library, MAKEINTRESOURCE(kBitmapDigits), IMAGE_BITMAP, 0, 0, 0));
    for (HBITMAP bitmap : {loaded, image}) {
      ASSERT_NE(bitmap, nullptr);
      BITMAP info{};
      ASSERT_NE(GetObjectW(bitmap, sizeof info, &info), 0);
      EXPECT_EQ(info.bmWidth, 8);
      EXPECT_EQ(info.bmHeight, 5);
      HDC dc = CreateCompatibleDC(nullptr);
      HGDIOBJ old = SelectObject(dc, bitmap);
      for (int y = 0; y < 5; ++y) {
        for (int x = 0; x < 8; ++x) {
          const COLORREF want = kRows[y][x] == 'm' ? kMagenta : kBlack;
          EXPECT_EQ(GetPixel(dc, x, y), want) << "pixel (" << x << ", " << y << ")";
        }
      }
      // The bitmap has to leave the device context before DeleteObject, which is expected to
      // succeed below.
      SelectObject(dc, old);
      DeleteDC(dc);
      EXPECT_TRUE(DeleteObject(bitmap));
    }
  });
}

TEST(ImageResources, MissingOrUnsupportedLoadsFailWithTheirReason) {
  auto device = make_device();
  with_resource_library(*device, [&](HINSTANCE library) {
    SetLastError(0);
    EXPECT_EQ(LoadIconW(library, MAKEINTRESOURCE(999)), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_RESOURCE_NAME_NOT_FOUND);
    // A bitmap id is no icon, and an icon id no bitmap.
    EXPECT_EQ(LoadIconW(library, MAKEINTRESOURCE(kBitmapDigits)), nullptr);
    EXPECT_EQ(LoadBitmapW(library, MAKEINTRESOURCE(kIconMain)), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_RESOURCE_NAME_NOT_FOUND);
    EXPECT_EQ(LoadImageW(library, MAKEINTRESOURCE(kIconMain), IMAGE_ICON, 16, 16, LR_LOADFROMFILE),
              nullptr);
    // A known kind of request that is not offered, such as loading from a file or a cursor, gives
    // ERROR_NOT_SUPPORTED. The image type 7 further down is no type at all and gives
    // ERROR_INVALID_PARAMETER.
    EXPECT_EQ(GetLastError(), ERROR_NOT_SUPPORTED);
    EXPECT_EQ(LoadImageW(library, MAKEINTRESOURCE(kIconMain), IMAGE_CURSOR, 0, 0, 0), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_NOT_SUPPORTED);
    EXPECT_EQ(LoadImageW(library, MAKEINTRESOURCE(kIconMain), 7, 0, 0, 0), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(LoadIconW(library, u"main"), nullptr);  // modules carry no named resources
    EXPECT_EQ(GetLastError(), ERROR_RESOURCE_NAME_NOT_FOUND);
  });
}

}  // namespace

namespace {

// Builds an image as the decoders read it: width, height, then one 32-bit word for each pixel. The
// number of words is given separately, so the data can contradict the size. A correct 4 x 4 image
// has 16 words and 8 + 64 = 72 bytes.
std::vector<std::uint8_t> image_bytes(std::uint32_t width, std::uint32_t height,
                                      std::size_t pixel_words) {
  std::vector<std::uint8_t> bytes;
  auto u32 = [&](std::uint32_t v) {
    // Low byte first, so the pixel word 0xFF102030 is stored as 30 20 10 FF.
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  };
  u32(width);
  u32(height);
  for (std::size_t i = 0; i < pixel_words; ++i) u32(0xFF102030u);
  return bytes;
}

TEST(ImageDecoding, DamagedImagesAreRefusedWithAReason) {
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
  };
  // A 4 x 4 image needs exactly 16 words, so 15 and 17 are one off on either side. The huge case
  // has 0x10000 * 0x10000 pixels, a product that wraps to 0 in 32 bits, so a size check in that
  // width would miss it.
  const Case cases[] = {
      {"no header", {1, 0, 0}},
      {"too few pixels", image_bytes(4, 4, 15)},
      {"too many pixels", image_bytes(4, 4, 17)},
      {"zero width", image_bytes(0, 4, 0)},
      // Far larger than the data: must not be allocated or read.
      {"huge", image_bytes(0x10000, 0x10000, 1)},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(ppc::res::decode_icon_image(c.bytes, &error)) << c.what;
    EXPECT_FALSE(error.empty()) << c.what;
    // Cleared so that the second decoder has to give a reason of its own.
    error.clear();
    EXPECT_EQ(ppc::res::decode_bitmap(c.bytes, &error), nullptr) << c.what;
    EXPECT_FALSE(error.empty()) << c.what;
  }
  // The same layout with the right count decodes; alpha 0xFF is opaque.
  auto image = ppc::res::decode_icon_image(image_bytes(4, 4, 16));
  ASSERT_TRUE(image);
  EXPECT_TRUE(image->is_opaque(3, 3));
  // The colour comes back without its alpha byte: 0xFF102030 gives 0x102030. Position (3, 3) is
  // the last pixel, so the whole image has been read.
  EXPECT_EQ(image->colour().pixel(3, 3), 0x102030u);
}

TEST(ImageDecoding, DamagedIconGroupsAreRefused) {
  // A group starts with six bytes: a zero word, the type (1 for icons) and the number of images,
  // all 16-bit with the low byte first. In the last case the number is 2, but the eight bytes that
  // follow describe only one image.
  const std::vector<std::vector<std::uint8_t>> damaged = {
      {0, 0, 1},                                     // cut inside the header
      {0, 0, 2, 0, 1, 0, 16, 0, 16, 0, 1, 0, 0, 0},  // a cursor group, not an icon
      {0, 0, 1, 0, 0, 0},                            // no images
      {0, 0, 1, 0, 2, 0, 16, 0, 16, 0, 1, 0, 0, 0},  // two images listed, one present
  };
  for (const auto& bytes : damaged) {
    std::string error;
    EXPECT_FALSE(ppc::res::parse_icon_group(bytes, &error));
    EXPECT_FALSE(error.empty());
  }
}

}  // namespace
