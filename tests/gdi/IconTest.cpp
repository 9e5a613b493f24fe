// Icons and image lists: pixel-art icons, transparency, scaling, the nearest image, and image
// lists built from strips, masks, key colours and icons.
#include <gtest/gtest.h>

#include "GdiTestSupport.h"
#include "gdi/GdiApiIcons.h"

namespace ppc::gdi {
namespace {

using test::make_canvas;
using test::picture;
using test::pixels_of;

// Builds small icons from text rows, ARGB values or bitmaps, draws them directly or through an
// image list, and reads single pixels back. The base fixture registers an icon made from a list of
// images and hands out its handle; the image list fixture adds a two-image strip whose first
// corner holds a key colour. Canvases are often green or white, so a pixel the icon leaves alone
// can be told from one it paints. Expected pixels are Rgb values with red in the high byte, while
// the drawing calls take COLORREF values from RGB().
constexpr Rgb kRed = 0xFF0000;
// Equals the RGB(0, 128, 0) used to clear canvases, so this value means the background was left
// untouched.
constexpr Rgb kGreen = 0x008000;

// A symbol without a colour marks a transparent pixel; a symbol missing from this table makes the
// parser fail.
const IconImage::PaletteEntry kPalette[] = {{'.', std::nullopt}, {'R', kRed}, {'B', kBlack}};

IconImage art(std::initializer_list<std::string_view> rows) {
  const std::vector<std::string_view> lines(rows);
  std::string error;
  auto image = IconImage::from_pixel_art(lines, kPalette, &error);
  EXPECT_TRUE(image) << error;
  return image ? *image : IconImage(Surface(Size{1, 1}));
}

// A 4 x 4 red diamond on a transparent background.
// clang-format off
IconImage diamond() {
  // Only the four corners are transparent, which is why tests probe (0, 0) for transparency and
  // (1, 0) or (1, 1) for red.
  return art({".RR.",
              "RRRR",
              "RRRR",
              ".RR."});
}
// clang-format on

class IconTest : public ::testing::Test {
 protected:
  // The order of the images matters: the first one becomes the primary image, used when a draw
  // call gives no size.
  HICON add(std::vector<IconImage> images) { return gdi.add_icon(Icon::make(std::move(images))); }

  Gdi gdi{Size{240, 320}};
};

TEST(IconImage, PixelArtReportsBadRowsAndUnknownSymbols) {
  std::string error;
  const std::vector<std::string_view> ragged = {"RR", "R"};
  EXPECT_FALSE(IconImage::from_pixel_art(ragged, kPalette, &error));
  // Rows are counted from zero, so the short second row is reported as row 1.
  EXPECT_NE(error.find("row 1"), std::string::npos) << error;
  const std::vector<std::string_view> unknown = {"RX"};
  EXPECT_FALSE(IconImage::from_pixel_art(unknown, kPalette, &error));
  EXPECT_NE(error.find("'X'"), std::string::npos) << error;
  EXPECT_FALSE(IconImage::from_pixel_art({}, kPalette, &error));
  // The top byte is alpha: 0xFF makes the first pixel opaque, 0x00 makes the second transparent
  // although its colour is white.
  const std::uint32_t argb[] = {0xFF123456, 0x00FFFFFF};
  auto image = IconImage::from_argb({2, 1}, argb);
  ASSERT_TRUE(image);
  EXPECT_TRUE(image->is_opaque(0, 0));
  EXPECT_FALSE(image->is_opaque(1, 0));
  // A 3 x 1 image needs three values and the array holds two.
  EXPECT_FALSE(IconImage::from_argb({3, 1}, argb));
}

TEST(Icon, ImageForPicksTheNearestSizePreferringTheLarger) {
  std::vector<IconImage> images;
  // The surfaces stay blank because only their sizes take part in the choice.
  for (int side : {16, 32, 48}) images.emplace_back(Surface(Size{side, side}));
  auto icon = Icon::make(std::move(images));
  EXPECT_EQ(icon->image_for(16).size().width, 16);
  // 20 is 4 away from 16 and 12 away from 32; 24 below is 8 away from both.
  EXPECT_EQ(icon->image_for(20).size().width, 16);
  EXPECT_EQ(icon->image_for(24).size().width, 32);  // a tie goes to the larger
  EXPECT_EQ(icon->image_for(100).size().width, 48);
  // The primary image is the first one given, whatever the sizes of the others.
  EXPECT_EQ(icon->primary().size().width, 16);
  EXPECT_EQ(Icon::make({}), nullptr);
}

TEST_F(IconTest, DrawIconExDrawsOnlyTheOpaquePixels) {
  HICON icon = add({diamond()});
  test::Canvas c = make_canvas(gdi, 6, 6, RGB(0, 128, 0));
  // Zero width and height with plain DI_NORMAL mean the image's own size, so the 4 x 4 diamond
  // lands on (1, 1) to (4, 4).
  ASSERT_TRUE(api::draw_icon_ex(gdi, c.dc, 1, 1, icon, 0, 0, 0, nullptr, DI_NORMAL));
  EXPECT_EQ(picture(pixels_of(gdi, c.bitmap), kRed),
            "......\n"
            "..##..\n"
            ".####.\n"
            ".####.\n"
            "..##..\n"
            "......\n");
  // This is the icon's transparent corner (0, 0) shifted by the draw position, so the canvas shows
  // through.
  EXPECT_EQ(pixels_of(gdi, c.bitmap).pixel(1, 1), kGreen);
}

TEST_F(IconTest, DrawIconExScalesModesAndBackgroundBrush) {
  HICON icon = add({diamond()});
  test::Canvas c = make_canvas(gdi, 8, 8, RGB(0, 128, 0));
  // Doubling 4 x 4 to 8 x 8 turns each source pixel into a 2 x 2 block: the transparent corner
  // covers 0 and 1 in both directions, and red starts at x = 2 in the first row.
  ASSERT_TRUE(api::draw_icon_ex(gdi, c.dc, 0, 0, icon, 8, 8, 0, nullptr, DI_NORMAL));
  Surface s = pixels_of(gdi, c.bitmap);
  EXPECT_EQ(s.pixel(0, 0), kGreen);
  EXPECT_EQ(s.pixel(1, 1), kGreen);
  EXPECT_EQ(s.pixel(2, 0), kRed);
  EXPECT_EQ(s.pixel(0, 2), kRed);

  // DI_MASK blackens the opaque pixels; DI_IMAGE ignores the mask.
  test::Canvas m = make_canvas(gdi, 4, 4);
  api::draw_icon_ex(gdi, m.dc, 0, 0, icon, 0, 0, 0, nullptr, DI_MASK);
  EXPECT_EQ(pixels_of(gdi, m.bitmap).pixel(1, 0), kBlack);
  EXPECT_EQ(pixels_of(gdi, m.bitmap).pixel(0, 0), kWhite);
  // Drawn over the mask result, where (0, 0) was still white, so black there must come from this
  // call.
  api::draw_icon_ex(gdi, m.dc, 0, 0, icon, 0, 0, 0, nullptr, DI_IMAGE);
  EXPECT_EQ(pixels_of(gdi, m.bitmap).pixel(0, 0), kBlack);  // the hidden colour shows

  // A background brush fills the whole cell first.
  test::Canvas b = make_canvas(gdi, 4, 4);
  api::draw_icon_ex(gdi, b.dc, 0, 0, icon, 0, 0, 0,
                    static_cast<HBRUSH>(api::get_stock_object(gdi, BLACK_BRUSH)), DI_NORMAL);
  // The icon's corner is transparent and the canvas was white, so the black comes from the brush.
  EXPECT_EQ(pixels_of(gdi, b.bitmap).pixel(0, 0), kBlack);
  EXPECT_EQ(pixels_of(gdi, b.bitmap).pixel(1, 1), kRed);
}

TEST_F(IconTest, DrawIconExPicksTheImageNearestTheRequestedSize) {
  // The 2 x 2 image comes first and is therefore the primary one; its solid black tells it apart
  // from the red diamond.
  IconImage small = art({"BB", "BB"});
  IconImage large = diamond();
  HICON icon = add({small, large});
  test::Canvas c = make_canvas(gdi, 4, 4);
  api::draw_icon_ex(gdi, c.dc, 0, 0, icon, 4, 4, 0, nullptr, DI_NORMAL);
  EXPECT_EQ(pixels_of(gdi, c.bitmap).pixel(1, 1), kRed);  // the 4 x 4 image, unscaled
  EXPECT_EQ(pixels_of(gdi, c.bitmap).pixel(0, 0), kWhite);
  test::Canvas d = make_canvas(gdi, 4, 4);
  api::draw_icon_ex(gdi, d.dc, 0, 0, icon, 0, 0, 0, nullptr, DI_NORMAL);  // its own size
  // Without a requested size the primary image is used, not the largest, so just 2 x 2 pixels are
  // marked.
  EXPECT_EQ(test::ink_bounds(pixels_of(gdi, d.bitmap), kWhite), (Rect{0, 0, 2, 2}));
}

TEST_F(IconTest, DestroyIconAndBadHandles) {
  HICON icon = add({diamond()});
  test::Canvas c = make_canvas(gdi, 4, 4);
  EXPECT_TRUE(api::destroy_icon(gdi, icon));
  // The handle is dead after the first call: destroying it again fails, and so does drawing with
  // it, just as with a null handle.
  EXPECT_FALSE(api::destroy_icon(gdi, icon));
  EXPECT_FALSE(api::draw_icon_ex(gdi, c.dc, 0, 0, icon, 0, 0, 0, nullptr, DI_NORMAL));
  EXPECT_FALSE(api::draw_icon_ex(gdi, c.dc, 0, 0, nullptr, 0, 0, 0, nullptr, DI_NORMAL));
}

TEST_F(IconTest, CreateIconIndirectUsesTheMaskForTransparency) {
  // Each pixel is stored as blue, green, red and one more byte, so 00 00 FF 00 is red. That last
  // byte is zero in both pixels, yet the left one is drawn: transparency comes from the mask here.
  const std::uint8_t colour_bits[] = {0x00, 0x00, 0xFF, 0x00, 0x00, 0xFF, 0x00, 0x00};
  HBITMAP colour = api::create_bitmap(gdi, 2, 1, 1, 32, colour_bits);  // red, red
  // A set mask bit means transparent, with the leftmost pixel in the highest bit: 0x40 is binary
  // 01000000, which marks the second pixel. The second byte pads the row to 16 bits.
  const std::uint8_t mask_bits[] = {0x40, 0x00};                       // right pixel clear
  HBITMAP mask = api::create_bitmap(gdi, 2, 1, 1, 1, mask_bits);
  ICONINFO info{TRUE, 0, 0, mask, colour};
  HICON icon = api::create_icon_indirect(gdi, &info);
  ASSERT_NE(icon, nullptr);
  test::Canvas c = make_canvas(gdi, 2, 1);
  api::draw_icon_ex(gdi, c.dc, 0, 0, icon, 0, 0, 0, nullptr, DI_NORMAL);
  EXPECT_EQ(pixels_of(gdi, c.bitmap).pixel(0, 0), kRed);
  EXPECT_EQ(pixels_of(gdi, c.bitmap).pixel(1, 0), kWhite);
  // The mask is required even when a colour bitmap is given.
  ICONINFO bad{TRUE, 0, 0, nullptr, colour};
  EXPECT_EQ(api::create_icon_indirect(gdi, &bad), nullptr);
}

// Inherits the Gdi and the add() helper, so list tests can mix strips and icons on one device.
class ImageListTest : public IconTest {
 protected:
  // A strip of two 2 x 2 images: red with a magenta (key) corner, then black.
  HBITMAP strip() {
    test::Canvas c = make_canvas(gdi, 4, 2, RGB(255, 0, 0));
    api::set_pixel(gdi, c.dc, 0, 0, RGB(255, 0, 255));
    HBRUSH black = static_cast<HBRUSH>(api::get_stock_object(gdi, BLACK_BRUSH));
    RECT second{2, 0, 4, 2};
    api::fill_rect(gdi, c.dc, &second, black);
    // A bitmap can be selected into one memory DC at a time, so another one takes its place before
    // the strip is returned. The caller then gets a bitmap that no DC holds.
    HBITMAP spare = api::create_bitmap(gdi, 1, 1, 1, 32, nullptr);
    api::select_object(gdi, c.dc, spare);
    api::delete_dc(gdi, c.dc);
    return c.bitmap;
  }
};

TEST_F(ImageListTest, AddMaskedSplitsTheStripAndDrawsTransparently) {
  HIMAGELIST list = api::image_list_create(gdi, 2, 2, ILC_MASK | ILC_COLOR16, 4, 4);
  ASSERT_NE(list, nullptr);
  // The result is the index of the first image added. The strip is 4 wide and the list's images
  // are 2 wide, so one call adds two.
  EXPECT_EQ(api::image_list_add_masked(gdi, list, strip(), RGB(255, 0, 255)), 0);
  EXPECT_EQ(api::image_list_get_image_count(gdi, list), 2);
  int cx = 0, cy = 0;
  EXPECT_TRUE(api::image_list_get_icon_size(gdi, list, &cx, &cy));
  EXPECT_EQ(cx, 2);
  EXPECT_EQ(cy, 2);

  test::Canvas c = make_canvas(gdi, 4, 2, RGB(0, 128, 0));
  ASSERT_TRUE(api::image_list_draw(gdi, list, 0, c.dc, 0, 0, ILD_NORMAL));
  ASSERT_TRUE(api::image_list_draw(gdi, list, 1, c.dc, 2, 0, ILD_TRANSPARENT));
  Surface s = pixels_of(gdi, c.bitmap);
  EXPECT_EQ(s.pixel(0, 0), kGreen);  // the keyed corner
  EXPECT_EQ(s.pixel(1, 0), kRed);
  EXPECT_EQ(s.pixel(2, 0), kBlack);

  // With a background colour, ILD_NORMAL fills the transparent pixels with it.
  EXPECT_EQ(api::image_list_set_bk_color(gdi, list, RGB(0, 0, 255)), CLR_NONE);
  api::image_list_draw(gdi, list, 0, c.dc, 0, 0, ILD_NORMAL);
  EXPECT_EQ(pixels_of(gdi, c.bitmap).pixel(0, 0), 0x0000FFu);
  // The last draw turned this pixel blue; making it green again lets the next check show that
  // ILD_TRANSPARENT ignores the background colour.
  api::set_pixel(gdi, c.dc, 0, 0, RGB(0, 128, 0));
  api::image_list_draw(gdi, list, 0, c.dc, 0, 0, ILD_TRANSPARENT);
  EXPECT_EQ(pixels_of(gdi, c.bitmap).pixel(0, 0), kGreen);
  // The two images have indices 0 and 1, so 2 is just past the end.
  EXPECT_FALSE(api::image_list_draw(gdi, list, 2, c.dc, 0, 0, ILD_NORMAL));
}

TEST_F(ImageListTest, AddWithAMaskBitmapAndWithoutIlcMask) {
  // Each mask row takes two bytes. 0x80 sets the highest bit of the first row, the leftmost pixel,
  // and the second row is all clear.
  const std::uint8_t mask_bits[] = {0x80, 0x00, 0x00, 0x00};  // (0, 0) transparent
  HBITMAP mask = api::create_bitmap(gdi, 4, 2, 1, 1, mask_bits);
  HIMAGELIST masked = api::image_list_create(gdi, 2, 2, ILC_MASK, 1, 1);
  HIMAGELIST plain = api::image_list_create(gdi, 2, 2, ILC_COLOR, 1, 1);
  HBITMAP bitmap = strip();
  EXPECT_EQ(api::image_list_add(gdi, masked, bitmap, mask), 0);
  // The same mask is passed to a list made without ILC_MASK; the call succeeds and the mask has no
  // effect on drawing.
  EXPECT_EQ(api::image_list_add(gdi, plain, bitmap, mask), 0);
  test::Canvas c = make_canvas(gdi, 4, 2, RGB(0, 128, 0));
  api::image_list_draw(gdi, masked, 0, c.dc, 0, 0, ILD_TRANSPARENT);
  api::image_list_draw(gdi, plain, 0, c.dc, 2, 0, ILD_TRANSPARENT);
  const Surface s = pixels_of(gdi, c.bitmap);
  EXPECT_EQ(s.pixel(0, 0), kGreen);
  EXPECT_EQ(s.pixel(2, 0), 0xFF00FFu);  // an unmasked list draws every pixel
  EXPECT_EQ(api::image_list_add(gdi, masked, nullptr, nullptr), -1);
}

TEST_F(ImageListTest, IconsAreScaledToTheListAndCanBeReplacedRemovedAndTakenOut) {
  HIMAGELIST list = api::image_list_create(gdi, 8, 8, ILC_MASK, 1, 1);
  HICON icon = add({diamond()});
  // Index -1 appends and returns the new index, so two calls give 0 and 1. Index 5 is past the end
  // and is refused, not treated as an append.
  EXPECT_EQ(api::image_list_replace_icon(gdi, list, -1, icon), 0);
  EXPECT_EQ(api::image_list_replace_icon(gdi, list, -1, icon), 1);
  EXPECT_EQ(api::image_list_replace_icon(gdi, list, 5, icon), -1);
  test::Canvas c = make_canvas(gdi, 8, 8);
  api::image_list_draw(gdi, list, 1, c.dc, 0, 0, ILD_NORMAL);
  // The diamond touches all four edges, so after scaling from 4 x 4 its bounds fill the 8 x 8 cell
  // while the corner stays transparent.
  EXPECT_EQ(test::ink_bounds(pixels_of(gdi, c.bitmap), kWhite), (Rect{0, 0, 8, 8}));
  EXPECT_EQ(pixels_of(gdi, c.bitmap).pixel(0, 0), kWhite);

  // This hands out a new icon at the list's size, 8 x 8 and not the original 4 x 4. It has its own
  // handle, which the program destroys separately from the list.
  HICON out = api::image_list_get_icon(gdi, list, 0, ILD_NORMAL);
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(gdi.find_icon(out)->primary().size(), (Size{8, 8}));
  EXPECT_TRUE(api::destroy_icon(gdi, out));

  EXPECT_TRUE(api::image_list_remove(gdi, list, 0));
  EXPECT_EQ(api::image_list_get_image_count(gdi, list), 1);
  EXPECT_FALSE(api::image_list_remove(gdi, list, 3));
  // Index -1 empties the list, while an index past the end, such as 3 above, fails and removes
  // nothing.
  EXPECT_TRUE(api::image_list_remove(gdi, list, -1));
  EXPECT_EQ(api::image_list_get_image_count(gdi, list), 0);
  EXPECT_TRUE(api::image_list_destroy(gdi, list));
  EXPECT_FALSE(api::image_list_destroy(gdi, list));
  // A list needs a positive image size, so a zero width gives no handle.
  EXPECT_EQ(api::image_list_create(gdi, 0, 16, ILC_MASK, 1, 1), nullptr);
}

TEST_F(ImageListTest, SelectedStyleBlendsWithTheHighlightColour) {
  HIMAGELIST list = api::image_list_create(gdi, 2, 2, ILC_COLOR, 1, 1);
  api::image_list_add(gdi, list, strip(), nullptr);
  test::Canvas c = make_canvas(gdi, 2, 2);
  // Image 1 is the black half of the strip. The highlight is RGB(0, 0, 0x80), so an even mix with
  // black gives blue 0x40.
  api::image_list_draw(gdi, list, 1, c.dc, 0, 0, ILD_SELECTED);
  // Black half-mixed with the navy highlight.
  EXPECT_EQ(pixels_of(gdi, c.bitmap).pixel(0, 0), make_rgb(0, 0, 0x40));
}

}  // namespace
}  // namespace ppc::gdi
