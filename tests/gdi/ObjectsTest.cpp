// GDI objects through the handle table: selection, deletion, stock objects, GetObjectW and the
// system colours.
#include <gtest/gtest.h>

#include "GdiTestSupport.h"

namespace ppc::gdi {
namespace {

using test::make_canvas;
using test::pixels_of;

// Exercises object handles from creation through selection to deletion, using the api functions on
// a fresh Gdi for each test. A DC keeps one current object of each kind, and selecting a new one
// returns the handle it replaces. Deletion depends on the kind: a selected pen may be deleted and
// goes on drawing, a bitmap held by a memory DC may not, and stock objects ignore it. System
// colours share the brush parameter with real handles, so the tests also check that the two ranges
// of values stay apart.
class ObjectsTest : public ::testing::Test {
 protected:
  Gdi gdi{Size{240, 320}};
};

TEST_F(ObjectsTest, SelectObjectReturnsThePreviousObjectOfTheSameKind) {
  test::Canvas c = make_canvas(gdi, 4, 4);
  HPEN red = api::create_pen(gdi, PS_SOLID, 1, RGB(255, 0, 0));
  HPEN blue = api::create_pen(gdi, PS_DASH, 1, RGB(0, 0, 255));
  HBRUSH green = api::create_solid_brush(gdi, RGB(0, 255, 0));
  // A new DC starts with the black pen and the white brush.
  EXPECT_EQ(api::select_object(gdi, c.dc, red), api::get_stock_object(gdi, BLACK_PEN));
  EXPECT_EQ(api::select_object(gdi, c.dc, green), api::get_stock_object(gdi, WHITE_BRUSH));
  // The green brush was selected in between, but the pen has a slot of its own, so the red pen
  // comes back.
  EXPECT_EQ(api::select_object(gdi, c.dc, blue), red);
  EXPECT_EQ(api::get_current_object(gdi, c.dc, OBJ_PEN), blue);
  EXPECT_EQ(api::get_current_object(gdi, c.dc, OBJ_BRUSH), green);
  // A null object or a null DC gives null, and the current objects stay as they were.
  EXPECT_EQ(api::select_object(gdi, c.dc, nullptr), nullptr);
  EXPECT_EQ(api::select_object(gdi, nullptr, red), nullptr);
}

TEST_F(ObjectsTest, ASelectedPenStillDrawsAfterItsHandleIsDeleted) {
  test::Canvas c = make_canvas(gdi, 4, 4);
  HPEN red = api::create_pen(gdi, PS_SOLID, 1, RGB(255, 0, 0));
  HGDIOBJ old = api::select_object(gdi, c.dc, red);
  // Deleting ends the handle at once, but the DC keeps the pen itself and still draws with it.
  EXPECT_TRUE(api::delete_object(gdi, red));
  EXPECT_FALSE(api::delete_object(gdi, red));  // already gone
  api::move_to_ex(gdi, c.dc, 0, 0, nullptr);
  api::line_to(gdi, c.dc, 3, 0);
  EXPECT_EQ(pixels_of(gdi, c.bitmap).pixel(0, 0), 0xFF0000u);
  // The DC still reports the old handle value as the previous pen, although that handle no longer
  // names an object.
  EXPECT_EQ(api::select_object(gdi, c.dc, old), red);
}

TEST_F(ObjectsTest, ABitmapLivesInOneMemoryDcAndCannotBeDeletedThere) {
  test::Canvas c = make_canvas(gdi, 4, 4);
  HDC other = api::create_compatible_dc(gdi, nullptr);
  // The canvas DC already holds this bitmap, so a second DC is refused.
  EXPECT_EQ(api::select_object(gdi, other, c.bitmap), nullptr);
  EXPECT_FALSE(api::delete_object(gdi, c.bitmap));
  // Selecting the bitmap out frees it.
  HBITMAP spare = api::create_bitmap(gdi, 2, 2, 1, 32, nullptr);
  EXPECT_EQ(api::select_object(gdi, c.dc, spare), c.bitmap);
  EXPECT_NE(api::select_object(gdi, other, c.bitmap), nullptr);
  // Deleting the DC also releases the bitmap selected into it, which is what lets the deletion
  // below succeed.
  EXPECT_TRUE(api::delete_dc(gdi, other));
  EXPECT_TRUE(api::delete_object(gdi, c.bitmap));
  // Window DCs take no bitmaps.
  HDC screen = gdi.create_screen_dc({0, 0}, Region(Rect{0, 0, 240, 320}));
  EXPECT_EQ(api::select_object(gdi, screen, spare), nullptr);
}

TEST_F(ObjectsTest, StockObjectsSurviveDeletion) {
  HGDIOBJ black = api::get_stock_object(gdi, BLACK_BRUSH);
  ASSERT_NE(black, nullptr);
  // Reports success without removing anything: the same handle is used to fill the canvas below.
  EXPECT_TRUE(api::delete_object(gdi, black));
  test::Canvas c = make_canvas(gdi, 2, 2);
  RECT all{0, 0, 2, 2};
  EXPECT_TRUE(api::fill_rect(gdi, c.dc, &all, static_cast<HBRUSH>(black)));
  EXPECT_EQ(pixels_of(gdi, c.bitmap).pixel(1, 1), kBlack);
  // An index that names no stock object gives null, as does a negative one.
  EXPECT_EQ(api::get_stock_object(gdi, 9), nullptr);
  EXPECT_EQ(api::get_stock_object(gdi, -1), nullptr);
  EXPECT_EQ(api::get_object_type(gdi, api::get_stock_object(gdi, SYSTEM_FONT)),
            static_cast<DWORD>(OBJ_FONT));
}

TEST_F(ObjectsTest, GetObjectDescribesPensBrushesFontsAndBitmaps) {
  HPEN pen = api::create_pen(gdi, PS_DASH, 3, RGB(1, 2, 3));
  LOGPEN lp{};
  EXPECT_EQ(api::get_object(gdi, pen, sizeof lp, &lp), static_cast<int>(sizeof lp));
  EXPECT_EQ(lp.lopnStyle, static_cast<UINT>(PS_DASH));
  EXPECT_EQ(lp.lopnWidth.x, 3);
  EXPECT_EQ(lp.lopnColor, RGB(1, 2, 3));

  LOGBRUSH lb{};
  api::get_object(gdi, api::get_stock_object(gdi, NULL_BRUSH), sizeof lb, &lb);
  EXPECT_EQ(lb.lbStyle, static_cast<UINT>(BS_NULL));

  HBITMAP bitmap = api::create_bitmap(gdi, 7, 5, 1, 32, nullptr);
  // A null buffer asks how many bytes the description needs; nothing is written.
  EXPECT_EQ(api::get_object(gdi, bitmap, 0, nullptr), static_cast<int>(sizeof(BITMAP)));
  BITMAP bm{};
  api::get_object(gdi, bitmap, sizeof bm, &bm);
  EXPECT_EQ(bm.bmWidth, 7);
  EXPECT_EQ(bm.bmHeight, 5);
  EXPECT_EQ(bm.bmBitsPixel, 32);
  // Seven pixels of four bytes each make 28 bytes a row.
  EXPECT_EQ(bm.bmWidthBytes, 28);

  LOGFONTW lf{};
  api::get_object(gdi, api::get_stock_object(gdi, SYSTEM_FONT), sizeof lf, &lf);
  EXPECT_EQ(std::u16string_view(lf.lfFaceName), u"Tahoma");
  // The sign matters: a negative height gives the character height, here 12, and not the height of
  // the whole line cell.
  EXPECT_EQ(lf.lfHeight, -12);
  // Zero bytes written is how a failure shows, here for a null handle.
  EXPECT_EQ(api::get_object(gdi, nullptr, sizeof lf, &lf), 0);
}

TEST_F(ObjectsTest, InvalidArgumentsFailInsteadOfCreatingObjects) {
  EXPECT_EQ(api::create_pen(gdi, 2 /* PS_DOT: not on the handset */, 1, 0), nullptr);
  EXPECT_EQ(api::create_pen(gdi, PS_SOLID, -1, 0), nullptr);
  // The tests create bitmaps with 1 and 32 bits per pixel; 8 is refused. The next two calls fail
  // on size, one negative and one too wide.
  EXPECT_EQ(api::create_bitmap(gdi, 4, 4, 1, 8, nullptr), nullptr);
  EXPECT_EQ(api::create_bitmap(gdi, -1, 4, 1, 32, nullptr), nullptr);
  EXPECT_EQ(api::create_bitmap(gdi, 100000, 4, 1, 32, nullptr), nullptr);
  EXPECT_EQ(api::create_compatible_dc(gdi, reinterpret_cast<HDC>(0x12345670)), nullptr);
  // None of the failed calls may leave an object behind. The count is zero on a fresh Gdi, so
  // stock objects are not part of it.
  EXPECT_EQ(gdi.object_count(), 0u);
}

TEST_F(ObjectsTest, HandlesNeverLookLikeSystemColourIndices) {
  // Nothing is deleted in the loop, so 200 different handles are live and the check does not keep
  // seeing one reused value.
  for (int i = 0; i < 200; ++i) {
    const auto value = reinterpret_cast<std::uintptr_t>(api::create_solid_brush(gdi, 0));
    // Small brush values are read as a colour index plus one, so a real handle in that range would
    // paint with a system colour.
    EXPECT_GT(value, 0xFFu);
    // The flagged form of an index needs the same care: with the low byte cleared, a handle must
    // not equal the flag.
    EXPECT_NE(value & ~std::uintptr_t{0xFF}, static_cast<std::uintptr_t>(SYS_COLOR_INDEX_FLAG));
  }
}

TEST_F(ObjectsTest, SystemColoursHaveTheHandsetSchemeInBothIndexForms) {
  struct Case {
    int index;
    COLORREF colour;
  };
  const Case cases[] = {
      {COLOR_WINDOW, RGB(255, 255, 255)},     {COLOR_WINDOWTEXT, RGB(0, 0, 0)},
      {COLOR_HIGHLIGHT, RGB(0, 0, 0x80)},     {COLOR_HIGHLIGHTTEXT, RGB(255, 255, 255)},
      {COLOR_BTNFACE, RGB(0xC0, 0xC0, 0xC0)}, {COLOR_INFOBK, RGB(0xFF, 0xFF, 0xE1)},
      {COLOR_INFOTEXT, RGB(0, 0, 0)},         {COLOR_GRAYTEXT, RGB(0x80, 0x80, 0x80)},
      {COLOR_STATIC, RGB(255, 255, 255)},     {COLOR_STATICTEXT, RGB(0, 0, 0)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(api::get_sys_color(gdi, c.index), c.colour) << c.index;
    // The same index with the flag bits added must give the same colour.
    EXPECT_EQ(api::get_sys_color(gdi, static_cast<int>(c.index | SYS_COLOR_INDEX_FLAG)), c.colour)
        << c.index;
  }
  // Zero is also the value of black, so this result alone does not tell a bad index from a black
  // element; the brush call does, by returning null.
  EXPECT_EQ(api::get_sys_color(gdi, 99), 0u);
  EXPECT_EQ(api::get_sys_color_brush(gdi, 99), nullptr);
}

TEST_F(ObjectsTest, SystemColourBrushesFollowSetSysColors) {
  test::Canvas c = make_canvas(gdi, 3, 1);
  // Fetched before the colour changes, so the fill further down shows that a handle already held
  // follows the new colour.
  HBRUSH window = api::get_sys_color_brush(gdi, COLOR_WINDOW);
  EXPECT_EQ(window, api::get_sys_color_brush(
                        gdi, static_cast<int>(DWORD{COLOR_WINDOW} | SYS_COLOR_INDEX_FLAG)));
  const int element = COLOR_WINDOW;
  const COLORREF teal = RGB(0, 0x80, 0x80);
  ASSERT_TRUE(api::set_sys_colors(gdi, 1, &element, &teal));
  RECT first{0, 0, 1, 1};
  api::fill_rect(gdi, c.dc, &first, window);
  // The classic (HBRUSH)(COLOR_WINDOW + 1) form, plain and flagged.
  RECT second{1, 0, 2, 1};
  // Adding one keeps colour index 0 from looking like a null brush, so the fill has to subtract it
  // again.
  api::fill_rect(gdi, c.dc, &second, reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1));
  RECT third{2, 0, 3, 1};
  api::fill_rect(gdi, c.dc, &third,
                 reinterpret_cast<HBRUSH>(
                     static_cast<std::uintptr_t>(DWORD{COLOR_WINDOW} | SYS_COLOR_INDEX_FLAG) + 1));
  const Surface s = pixels_of(gdi, c.bitmap);
  for (int x = 0; x < 3; ++x) EXPECT_EQ(s.pixel(x, 0), 0x008080u) << x;
  // A bad entry changes nothing.
  const int bad[] = {COLOR_WINDOW, 77};
  const COLORREF colours[] = {RGB(1, 1, 1), RGB(2, 2, 2)};
  EXPECT_FALSE(api::set_sys_colors(gdi, 2, bad, colours));
  EXPECT_EQ(api::get_sys_color(gdi, COLOR_WINDOW), teal);
}

TEST_F(ObjectsTest, DcColoursAndModesReturnTheirPreviousValues) {
  test::Canvas c = make_canvas(gdi, 1, 1);
  // The value returned is the new DC's default: black text here, then a white background and
  // opaque mode below.
  EXPECT_EQ(api::set_text_color(gdi, c.dc, RGB(1, 2, 3)), RGB(0, 0, 0));
  EXPECT_EQ(api::get_text_color(gdi, c.dc), RGB(1, 2, 3));
  EXPECT_EQ(api::set_bk_color(gdi, c.dc, RGB(4, 5, 6)), RGB(255, 255, 255));
  EXPECT_EQ(api::set_bk_mode(gdi, c.dc, TRANSPARENT), OPAQUE);
  EXPECT_EQ(api::get_bk_mode(gdi, c.dc), TRANSPARENT);
  // Zero signals an unknown mode, and the check after it shows that the earlier mode is kept.
  EXPECT_EQ(api::set_bk_mode(gdi, c.dc, 7), 0);
  EXPECT_EQ(api::get_bk_mode(gdi, c.dc), TRANSPARENT);
}

}  // namespace
}  // namespace ppc::gdi
