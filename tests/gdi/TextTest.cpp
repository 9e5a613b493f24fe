// Text through FreeType: metrics, DrawTextW's layout (DT_CALCRECT, alignment, word breaks,
// prefixes, ellipses, clipping) checked on the ink it leaves, and ExtTextOutW.
#include <gtest/gtest.h>

#include <set>

#include "GdiTestSupport.h"
#include "gdi/GdiApiText.h"

namespace ppc::gdi {
namespace {

using test::ink_bounds;
using test::make_canvas;
using test::pixels_of;

LOGFONTW tahoma(LONG height, LONG weight = FW_NORMAL) {
  LOGFONTW lf{};
  lf.lfHeight = height;
  lf.lfWeight = weight;
  const std::u16string_view name = u"Tahoma";
  // The view holds no terminator; the zeroed structure supplies it after the last copied letter.
  std::copy(name.begin(), name.end(), lf.lfFaceName);
  return lf;
}

class TextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    canvas = make_canvas(gdi, 200, 120);
    // With the background left alone, the pixels that differ from white are the text itself, which
    // is what ink_bounds is meant to measure.
    api::set_bk_mode(gdi, canvas.dc, TRANSPARENT);
  }
  // Returns a snapshot by value, so it has to be called again after further drawing.
  Surface pixels() { return pixels_of(gdi, canvas.bitmap); }
  TEXTMETRICW metrics() {
    TEXTMETRICW tm{};
    EXPECT_TRUE(api::get_text_metrics(gdi, canvas.dc, &tm));
    return tm;
  }
  // A failed ASSERT leaves only this helper, so the calling test carries on with the font it had
  // before.
  void select_font(const LOGFONTW& lf) {
    HFONT font = api::create_font_indirect(gdi, &lf);
    ASSERT_NE(font, nullptr);
    api::select_object(gdi, canvas.dc, font);
  }
  // The rectangle comes in by value, so the caller's copy is unchanged and the result is the
  // adjusted one. The length -1 means the text ends at its terminator, and DT_CALCRECT measures
  // without drawing.
  RECT calc(const char16_t* text, RECT r, UINT format) {
    api::draw_text(gdi, canvas.dc, text, -1, &r, format | DT_CALCRECT);
    return r;
  }

  Gdi gdi{Size{240, 320}};
  test::Canvas canvas;
};

TEST_F(TextTest, DefaultFontIsTwelvePixelTahomaWithConsistentMetrics) {
  const TEXTMETRICW tm = metrics();
  EXPECT_EQ(tm.tmHeight, tm.tmAscent + tm.tmDescent);
  // The cell height less the internal leading is the character height, the quantity a negative
  // lfHeight asks for.
  EXPECT_EQ(tm.tmHeight - tm.tmInternalLeading, 12);
  EXPECT_GT(tm.tmAscent, tm.tmDescent);
  EXPECT_GT(tm.tmDescent, 0);
  EXPECT_GT(tm.tmAveCharWidth, 3);
  EXPECT_GE(tm.tmMaxCharWidth, tm.tmAveCharWidth);
  EXPECT_EQ(tm.tmWeight, FW_NORMAL);
}

TEST_F(TextTest, PositiveHeightIsTheCellAndNegativeTheCharacterHeight) {
  for (LONG cell : {10, 13, 16, 24, 40}) {
    select_font(tahoma(cell));
    const TEXTMETRICW tm = metrics();
    EXPECT_LE(tm.tmHeight, cell);
    // The requested cell is an upper limit, and the chosen size may fall short of it by up to two
    // pixels: a request for 24 may give 22 to 24.
    EXPECT_GE(tm.tmHeight, cell - 2) << cell;
  }
  select_font(tahoma(-20));
  // A negative height excludes the internal leading, so the cell itself may be taller than 20.
  EXPECT_EQ(metrics().tmHeight - metrics().tmInternalLeading, 20);
}

TEST_F(TextTest, BoldSelectsTheBolderWiderFace) {
  SIZE regular{}, bold{};
  api::get_text_extent_point32(gdi, canvas.dc, u"Messages", 8, &regular);
  // The default font also has a character height of 12, so only the weight differs between the two
  // measurements.
  select_font(tahoma(-12, FW_BOLD));
  api::get_text_extent_point32(gdi, canvas.dc, u"Messages", 8, &bold);
  EXPECT_GT(bold.cx, regular.cx);
  EXPECT_EQ(metrics().tmWeight, FW_BOLD);
}

TEST_F(TextTest, ExtentGrowsWithTextAndEmptyTextIsZeroWide) {
  SIZE one{}, two{}, none{};
  // The count, not the terminator, sets the length: this measures just the "a".
  ASSERT_TRUE(api::get_text_extent_point32(gdi, canvas.dc, u"ab", 1, &one));
  ASSERT_TRUE(api::get_text_extent_point32(gdi, canvas.dc, u"ab", 2, &two));
  ASSERT_TRUE(api::get_text_extent_point32(gdi, canvas.dc, u"", 0, &none));
  EXPECT_GT(one.cx, 0);
  EXPECT_GT(two.cx, one.cx);
  EXPECT_EQ(none.cx, 0);
  // The height comes from the font, not from the letters measured.
  EXPECT_EQ(two.cy, metrics().tmHeight);
  EXPECT_FALSE(api::get_text_extent_point32(gdi, canvas.dc, u"ab", -1, &one));
  EXPECT_FALSE(api::get_text_extent_point32(gdi, canvas.dc, nullptr, 3, &one));
}

TEST_F(TextTest, ExtentExReportsHowManyCharactersFit) {
  int fit = -1;
  int extents[5] = {};
  SIZE size{};
  SIZE first_three{};
  api::get_text_extent_point32(gdi, canvas.dc, u"Hello", 3, &first_three);
  // The limit is exactly the width of three characters, so the third must still fit and the fourth
  // must not.
  ASSERT_TRUE(api::get_text_extent_ex_point(gdi, canvas.dc, u"Hello", 5, first_three.cx, &fit,
                                            extents, &size));
  EXPECT_EQ(fit, 3);
  // The extents are running totals: entry 2 is the width of "Hel" and entry 4 that of the whole
  // word. The size also covers all five characters, though only three fit.
  EXPECT_EQ(extents[2], first_three.cx);
  EXPECT_EQ(extents[4], size.cx);
}

struct CalcCase {
  const char* name;
  const char16_t* text;
  UINT format;
  int width;  // of the rectangle the text is measured in
  bool italic = false;
};
void PrintTo(const CalcCase& c, std::ostream* os) { *os << c.name; }

// TextTest already derives from testing::Test, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second Test base.
class DrawTextCalcRect : public TextTest, public ::testing::WithParamInterface<CalcCase> {};

// The text is measured, then drawn (without clipping) into the rectangle DT_CALCRECT gave: all
// of its ink lies inside that rectangle.
TEST_P(DrawTextCalcRect, InkStaysInsideTheCalculatedRectangle) {
  const CalcCase& c = GetParam();
  if (c.italic) {
    LOGFONTW lf = tahoma(-14);
    lf.lfItalic = TRUE;
    select_font(lf);
  }
  // The margin to the left of and above the rectangle matters: a glyph that overhangs there leaves
  // visible ink instead of being cut off by the edge of the bitmap.
  const RECT measured = calc(c.text, RECT{20, 10, 20 + c.width, 110}, c.format);
  const int height = measured.bottom - measured.top;
  ASSERT_GT(measured.right - measured.left, 0);
  ASSERT_GT(height, 0);
  RECT into = measured;
  // DT_NOCLIP lets stray ink land outside the rectangle, where the check below can see it. With
  // clipping on, the test could not fail that way.
  EXPECT_EQ(api::draw_text(gdi, canvas.dc, c.text, -1, &into, c.format | DT_NOCLIP), height);
  const Rect ink = ink_bounds(pixels(), kWhite);
  ASSERT_FALSE(ink.is_empty());
  EXPECT_TRUE(Rect::from(measured).contains_rect(ink))
      << "ink " << ink.left << "," << ink.top << "-" << ink.right << "," << ink.bottom
      << " outside " << measured.left << "," << measured.top << "-" << measured.right << ","
      << measured.bottom;
}

// The texts are picked for what can leave the box: letters such as j and f that reach past their
// advance, descenders, slanted glyphs, and a word with no space to break at in 40 pixels.
INSTANTIATE_TEST_SUITE_P(
    Texts, DrawTextCalcRect,
    ::testing::Values(CalcCase{"single", u"Profiles", DT_SINGLELINE, 150},
                      CalcCase{"descenders", u"jigsaw typography", DT_SINGLELINE, 150},
                      CalcCase{"overhang", u"fjord", DT_LEFT, 150},
                      CalcCase{"lines", u"First line\nSecond\r\nThird", DT_LEFT, 150},
                      CalcCase{"wrapped", u"Divert all calls to voicemail when busy", DT_WORDBREAK,
                               70},
                      CalcCase{"long_word", u"Supercalifragilistic", DT_WORDBREAK, 40},
                      CalcCase{"centred", u"Call forwarding\nis active", DT_CENTER, 150},
                      CalcCase{"right", u"Battery 42%\nSignal", DT_RIGHT, 150},
                      CalcCase{"prefix", u"&Options && more", DT_SINGLELINE, 150},
                      CalcCase{"ellipsis", u"A caption far too long for its box",
                               DT_SINGLELINE | DT_END_ELLIPSIS, 60},
                      CalcCase{"tabs", u"Name\tValue", DT_EXPANDTABS, 150},
                      CalcCase{"italic", u"Staff of life", DT_SINGLELINE, 150, true},
                      CalcCase{"italic_wrapped", u"fluffy stuff of life", DT_WORDBREAK, 30, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TextTest, WordBreakKeepsEveryLineWithinTheWidth) {
  const RECT measured =
      calc(u"Divert all calls to voicemail when busy", RECT{0, 0, 70, 100}, DT_WORDBREAK);
  // The line count is derived from the height, which works only because each line takes exactly
  // tmHeight; the remainder check below confirms that.
  const int lines = (measured.bottom - measured.top) / metrics().tmHeight;
  EXPECT_GE(lines, 3);
  EXPECT_EQ((measured.bottom - measured.top) % metrics().tmHeight, 0);
  EXPECT_LE(measured.right, 70);
  RECT r{0, 0, 70, 100};
  // Drawing must break the lines in the same places as measuring, so it returns the same height.
  EXPECT_EQ(api::draw_text(gdi, canvas.dc, u"Divert all calls to voicemail when busy", -1, &r,
                           DT_WORDBREAK),
            lines * metrics().tmHeight);
  EXPECT_LE(ink_bounds(pixels(), kWhite).right, 70);
}

struct AlignCase {
  const char* name;
  UINT format;
};
void PrintTo(const AlignCase& c, std::ostream* os) { *os << c.name; }

class DrawTextAlignment : public TextTest, public ::testing::WithParamInterface<AlignCase> {};

TEST_P(DrawTextAlignment, InkLandsWhereTheFlagsSay) {
  const UINT format = GetParam().format | DT_SINGLELINE;
  SIZE extent{};
  // The expected position is built from the advance width, so the test does not depend on the size
  // of the font.
  api::get_text_extent_point32(gdi, canvas.dc, u"Hello", 5, &extent);
  RECT r{10, 10, 190, 110};
  api::draw_text(gdi, canvas.dc, u"Hello", -1, &r, format);
  const Rect ink = ink_bounds(pixels(), kWhite);
  ASSERT_FALSE(ink.is_empty());
  // The ink of "Hello" sits within a pixel or two of its advance box.
  const int slack = 2;
  // DT_LEFT and DT_TOP are zero and cannot be tested as bits, so the left and top positions are
  // the starting values.
  int box_left = 10;
  if (format & DT_RIGHT) box_left = 190 - extent.cx;
  // The rectangle is 180 wide: an extent of 30 would leave 150 to share, putting the box at 10 +
  // 75 = 85.
  if (format & DT_CENTER) box_left = 10 + (180 - extent.cx) / 2;
  EXPECT_NEAR(ink.left, box_left, slack);
  EXPECT_NEAR(ink.right, box_left + extent.cx, slack);
  int box_top = 10;
  if (format & DT_VCENTER) box_top = 10 + (100 - extent.cy) / 2;
  if (format & DT_BOTTOM) box_top = 110 - extent.cy;
  // Vertically the ink only has to stay within the cell, because "Hello" fills neither the room
  // above its capitals nor the descent.
  EXPECT_GE(ink.top, box_top);
  EXPECT_LE(ink.bottom, box_top + extent.cy);
}

INSTANTIATE_TEST_SUITE_P(Flags, DrawTextAlignment,
                         ::testing::Values(AlignCase{"left_top", DT_LEFT},
                                           AlignCase{"right", DT_RIGHT},
                                           AlignCase{"centre", DT_CENTER},
                                           AlignCase{"vcentre", DT_CENTER | DT_VCENTER},
                                           AlignCase{"bottom_right", DT_RIGHT | DT_BOTTOM}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TextTest, DrawTextClipsToItsRectangleUnlessToldNotTo) {
  RECT r{10, 10, 30, 30};
  api::draw_text(gdi, canvas.dc, u"Much wider than twenty pixels", -1, &r, DT_SINGLELINE);
  EXPECT_TRUE((Rect{10, 10, 30, 30}).contains_rect(ink_bounds(pixels(), kWhite)));
  // The second draw goes over the first on the same canvas. The earlier ink ends by x = 30, so
  // anything past 60 comes from this call.
  api::draw_text(gdi, canvas.dc, u"Much wider than twenty pixels", -1, &r,
                 DT_SINGLELINE | DT_NOCLIP);
  EXPECT_GT(ink_bounds(pixels(), kWhite).right, 60);
}

TEST_F(TextTest, VerticalCentreReturnsTheOffsetOfTheTextBottom) {
  const int height = metrics().tmHeight;
  RECT r{0, 0, 100, 40};
  EXPECT_EQ(api::draw_text(gdi, canvas.dc, u"Hi", -1, &r, DT_SINGLELINE | DT_VCENTER),
            (40 - height) / 2 + height);
}

TEST_F(TextTest, PrefixesAreRemovedAndUnderlineTheirCharacter) {
  const RECT with = calc(u"A&&B", RECT{0, 0, 150, 50}, DT_SINGLELINE);
  const RECT literal = calc(u"A&B", RECT{0, 0, 150, 50}, DT_SINGLELINE | DT_NOPREFIX);
  // A doubled ampersand is drawn as one, so it must be as wide as the single one that DT_NOPREFIX
  // takes literally.
  EXPECT_EQ(with.right, literal.right);
  const RECT prefixed = calc(u"&File", RECT{0, 0, 150, 50}, DT_SINGLELINE);
  const RECT plain = calc(u"File", RECT{0, 0, 150, 50}, DT_SINGLELINE);
  // A lone ampersand marks the next character and takes no width of its own.
  EXPECT_EQ(prefixed.right, plain.right);

  RECT r{0, 0, 150, 50};
  api::draw_text(gdi, canvas.dc, u"&File", -1, &r, DT_SINGLELINE);
  const Rect underlined = ink_bounds(pixels(), kWhite);
  // A second canvas keeps the two drawings apart, so that their ink can be compared.
  test::Canvas other = make_canvas(gdi, 200, 120);
  api::set_bk_mode(gdi, other.dc, TRANSPARENT);
  RECT r2{0, 0, 150, 50};
  // "File" has no descenders, so only the underline can make the other drawing reach lower.
  api::draw_text(gdi, other.dc, u"File", -1, &r2, DT_SINGLELINE);
  const Rect plain_ink = ink_bounds(pixels_of(gdi, other.bitmap), kWhite);
  EXPECT_GT(underlined.bottom, plain_ink.bottom);  // the underline sits below the baseline
}

TEST_F(TextTest, EndEllipsisShortensTheLineToFit) {
  const char16_t* text = u"A caption far too long for its box";
  const RECT full = calc(text, RECT{0, 0, 60, 50}, DT_SINGLELINE);
  const RECT shortened = calc(text, RECT{0, 0, 60, 50}, DT_SINGLELINE | DT_END_ELLIPSIS);
  // Without an ellipsis, measuring a single line widens the rectangle past the 60 pixels given.
  EXPECT_GT(full.right, 60);
  EXPECT_LE(shortened.right, 60);
  // Guards against passing by cutting the text down to almost nothing.
  EXPECT_GT(shortened.right, 20);
}

TEST_F(TextTest, OpaqueBackgroundFillsBehindTheText) {
  api::set_bk_mode(gdi, canvas.dc, OPAQUE);
  // RGB() puts red in the low byte, so this COLORREF is 0xFF0000, while the same blue read back as
  // an Rgb pixel is 0x0000FF.
  api::set_bk_color(gdi, canvas.dc, RGB(0, 0, 255));
  RECT r{5, 5, 150, 50};
  api::draw_text(gdi, canvas.dc, u"Hi", -1, &r, DT_SINGLELINE);
  const RECT measured = calc(u"Hi", RECT{5, 5, 150, 50}, DT_SINGLELINE);
  const Surface s = pixels();
  // The filled background must match the measured rectangle exactly, not the whole rectangle
  // passed in.
  EXPECT_EQ(ink_bounds(s, kWhite), Rect::from(measured));
  // The bottom row lies in the descent, which "Hi" leaves free, so the plain background shows
  // there.
  EXPECT_EQ(s.pixel(measured.left, measured.bottom - 1), 0x0000FFu);
}

TEST_F(TextTest, GlyphsUseTheTextColourAndMonochromeQualityHasNoGreys) {
  api::set_text_color(gdi, canvas.dc, RGB(200, 0, 0));
  RECT r{0, 0, 150, 50};
  // The letters consist mostly of upright stems, which can cover whole pixels and so show the text
  // colour unblended.
  api::draw_text(gdi, canvas.dc, u"HIHI", -1, &r, DT_SINGLELINE);
  const Surface drawn = pixels();
  const std::set<Rgb> smooth(drawn.pixels().begin(), drawn.pixels().end());
  EXPECT_TRUE(smooth.contains(0xC80000u));  // full coverage of a stem

  LOGFONTW lf = tahoma(-12);
  lf.lfQuality = NONANTIALIASED_QUALITY;
  test::Canvas mono = make_canvas(gdi, 200, 60);
  api::set_bk_mode(gdi, mono.dc, TRANSPARENT);
  api::select_object(gdi, mono.dc, api::create_font_indirect(gdi, &lf));
  RECT r2{0, 0, 150, 50};
  api::draw_text(gdi, mono.dc, u"Round shapes", -1, &r2, DT_SINGLELINE);
  const Surface sharp = pixels_of(gdi, mono.bitmap);
  const std::set<Rgb> colours(sharp.pixels().begin(), sharp.pixels().end());
  // Set equality demands both colours: a grey would add a third, and a blank canvas would lack
  // black.
  EXPECT_EQ(colours, (std::set<Rgb>{kWhite, kBlack}));
}

TEST_F(TextTest, ExtTextOutOpaqueRectangleClippingAndAlignment) {
  api::set_bk_color(gdi, canvas.dc, RGB(0, 255, 0));
  const RECT box{10, 10, 40, 30};
  // The text starts inside the box and is far wider than its 30 pixels, so ETO_CLIPPED has to cut
  // it.
  ASSERT_TRUE(api::ext_text_out(gdi, canvas.dc, 12, 12, ETO_OPAQUE | ETO_CLIPPED, &box,
                                u"Clipped text", 12, nullptr));
  Surface s = pixels();
  // Equal bounds show both that the fill reaches every side and that no glyph gets out.
  EXPECT_EQ(ink_bounds(s, kWhite), Rect::from(box));
  EXPECT_EQ(s.pixel(10, 10), 0x00FF00u);

  // The classic fill idiom: no text, ETO_OPAQUE.
  const RECT fill{100, 100, 110, 110};
  // Null text is accepted because the count is 0; with a count of 3 the same null is refused in
  // BadArgumentsDrawNothing.
  ASSERT_TRUE(api::ext_text_out(gdi, canvas.dc, 0, 0, ETO_OPAQUE, &fill, nullptr, 0, nullptr));
  EXPECT_EQ(pixels().pixel(105, 105), 0x00FF00u);

  // Right-aligned text ends at x and moves nothing else.
  test::Canvas other = make_canvas(gdi, 200, 60);
  api::set_bk_mode(gdi, other.dc, TRANSPARENT);
  api::set_text_align(gdi, other.dc, TA_RIGHT | TA_TOP);
  api::ext_text_out(gdi, other.dc, 150, 5, 0, nullptr, u"Hello", 5, nullptr);
  const Rect ink = ink_bounds(pixels_of(gdi, other.bitmap), kWhite);
  // The last glyph may end slightly before or after its advance, so the edge is allowed a small
  // range around x = 150.
  EXPECT_LE(ink.right, 151);
  EXPECT_GE(ink.right, 148);
}

TEST_F(TextTest, UpdateCpAdvancesTheCurrentPosition) {
  api::set_text_align(gdi, canvas.dc, TA_UPDATECP);
  api::move_to_ex(gdi, canvas.dc, 10, 10, nullptr);
  // With TA_UPDATECP the coordinates passed here are ignored, and the text starts at the current
  // position, (10, 10).
  api::ext_text_out(gdi, canvas.dc, 0, 0, 0, nullptr, u"ab", 2, nullptr);
  SIZE extent{};
  api::get_text_extent_point32(gdi, canvas.dc, u"ab", 2, &extent);
  POINT now{};
  // Moving hands back the previous position, which is how the test reads where the text left it.
  api::move_to_ex(gdi, canvas.dc, 0, 0, &now);
  EXPECT_EQ(now.x, 10 + extent.cx);
  EXPECT_EQ(now.y, 10);
}

TEST_F(TextTest, BadArgumentsDrawNothing) {
  RECT r{0, 0, 50, 50};
  EXPECT_EQ(api::draw_text(gdi, canvas.dc, nullptr, -1, &r, 0), 0);
  // Of the negative lengths, -1 has the meaning "up to the terminator"; -5 is refused.
  EXPECT_EQ(api::draw_text(gdi, canvas.dc, u"x", -5, &r, 0), 0);
  EXPECT_EQ(api::draw_text(gdi, canvas.dc, u"x", 1, nullptr, 0), 0);
  EXPECT_EQ(api::draw_text(gdi, nullptr, u"x", 1, &r, 0), 0);
  EXPECT_FALSE(api::ext_text_out(gdi, canvas.dc, 0, 0, 0, nullptr, nullptr, 3, nullptr));
  // Failing is not enough: the refused calls must not have left any ink either.
  EXPECT_TRUE(ink_bounds(pixels(), kWhite).is_empty());
}

TEST(FontCache, AMissingFontFolderMeansNoTextRatherThanACrash) {
  // Setting up the Gdi and a canvas still has to work without fonts; only the text calls report
  // failure, through 0 and false.
  Gdi gdi(Size{240, 320}, "/nonexistent/fonts");
  test::Canvas c = make_canvas(gdi, 50, 20);
  RECT r{0, 0, 50, 20};
  EXPECT_EQ(api::draw_text(gdi, c.dc, u"Hi", -1, &r, 0), 0);
  TEXTMETRICW tm{};
  EXPECT_FALSE(api::get_text_metrics(gdi, c.dc, &tm));
}

}  // namespace
}  // namespace ppc::gdi
