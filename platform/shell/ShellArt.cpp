/*
 * Turns character grids into icons and fills rectangles with colours blended row by row. Each icon
 * maker pairs its grid with a palette in which '.' has no colour, and make_icon registers the
 * result with the GDI. The fills blend red, green and blue separately in whole numbers and delete
 * each brush once its rows are drawn.
 */
#include "shell/ShellArt.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "gdi/Gdi.h"

namespace ppc::shell::art {

namespace {

using gdi::IconImage;
using gdi::make_rgb;

// clang-format off
// The four-pane flag, each pane waving down a pixel towards its outer edge.
constexpr std::array<std::string_view, 16> kStartFlag = {
    "................",
    "..r.............",
    ".rrrrr...g......",
    ".rrrrrr.gggggg..",
    ".rrrrrr.gggggg..",
    ".rrrrrr.gggggg..",
    ".rrrrrr.gggggg..",
    "..rrrrr.ggggggg.",
    "................",
    ".bbbbbb.yyyyyy..",
    ".bbbbbb.yyyyyy..",
    ".bbbbbb.yyyyyy..",
    ".bbbbbb.yyyyyy..",
    ".bbbbbb.yyyyyyy.",
    "..bbbbb..yyyyy..",
    "................",
};

// The speaker with its sound waves, white on the navigation bar's blue.
constexpr std::array<std::string_view, 16> kVolume = {
    "................",
    "................",
    "......w.........",
    ".....ww....w....",
    "....www..w..w...",
    ".wwwwww...w..w..",
    ".wssssw....w.w..",
    ".wssssw....w.w..",
    ".wssssw....w.w..",
    ".wssssw....w.w..",
    ".wwwwww...w..w..",
    "....www..w..w...",
    ".....ww....w....",
    "......w.........",
    "................",
    "................",
};
// clang-format on

HICON make_icon(gdi::Gdi& gdi, std::span<const std::string_view> rows,
                std::span<const IconImage::PaletteEntry> palette) {
  // The result is empty when the grid cannot be turned into an image; the icon makers then return
  // a null handle.
  auto image = IconImage::from_pixel_art(rows, palette);
  if (!image) return nullptr;
  return gdi.add_icon(gdi::Icon::make({*image}));
}

}  // namespace

HICON make_start_flag(gdi::Gdi& gdi) {
  const IconImage::PaletteEntry palette[] = {
      {'.', std::nullopt},          {'r', make_rgb(242, 80, 34)}, {'g', make_rgb(127, 186, 0)},
      {'b', make_rgb(0, 164, 239)}, {'y', make_rgb(255, 185, 0)},
  };
  return make_icon(gdi, kStartFlag, palette);
}

HICON make_volume_icon(gdi::Gdi& gdi) {
  const IconImage::PaletteEntry palette[] = {
      {'.', std::nullopt},
      {'w', make_rgb(255, 255, 255)},
      {'s', make_rgb(168, 190, 232)},
  };
  return make_icon(gdi, kVolume, palette);
}

void fill_gradient(HDC dc, const RECT& rect, COLORREF top, COLORREF bottom) {
  const int rows = rect.bottom - rect.top;
  for (int i = 0; i < rows; ++i) {
    // The weights of `a` and `b` add up to rows - 1, so the first row is exactly `top` and the
    // last exactly `bottom`. Adding (rows - 1) / 2 rounds to the nearest value: with 5 rows from 0
    // to 10, row 1 gives (0 * 3 + 10 * 1 + 2) / 4 = 3. A single row takes `top`, which avoids a
    // division by zero.
    auto mix = [&](BYTE a, BYTE b) {
      return static_cast<BYTE>(
          rows <= 1 ? a : (a * (rows - 1 - i) + b * i + (rows - 1) / 2) / (rows - 1));
    };
    const COLORREF colour =
        RGB(mix(GetRValue(top), GetRValue(bottom)), mix(GetGValue(top), GetGValue(bottom)),
            mix(GetBValue(top), GetBValue(bottom)));
    HBRUSH brush = CreateSolidBrush(colour);
    const RECT row{rect.left, rect.top + i, rect.right, rect.top + i + 1};
    FillRect(dc, &row, brush);
    DeleteObject(brush);
  }
}

namespace {

// For a height of 320 the blend starts at row 192 and spans 128 rows. Row 256 is halfway, so its
// red is (255 * 64 + 206 * 64) / 128 = 230, rounded down. A height that leaves no span gives the
// plain background and never reaches the division.
COLORREF today_row_colour(int row, int height) {
  const int start = height * kTodayWatermarkStartPercent / 100;
  const int span = height - start;
  if (row < start || span <= 0) return kTodayBackground;
  // The cap stops the weight span - i from going negative for rows below the screen's height.
  const int i = std::min(row - start, span);
  auto mix = [&](BYTE a, BYTE b) { return static_cast<BYTE>((a * (span - i) + b * i) / span); };
  return RGB(mix(GetRValue(kTodayBackground), GetRValue(kTodayWatermarkBottom)),
             mix(GetGValue(kTodayBackground), GetGValue(kTodayWatermarkBottom)),
             mix(GetBValue(kTodayBackground), GetBValue(kTodayWatermarkBottom)));
}

}  // namespace

void fill_today_background(HDC dc, const RECT& rect, int first_row, int height) {
  // Rows of one colour are filled together.
  int top = rect.top;
  // Colours depend on the row of the whole screen, first_row + top, so a strip painted on its own
  // matches its surroundings. On a 320-row screen rows 0 to 192 are all white and need a single
  // FillRect.
  while (top < rect.bottom) {
    const COLORREF colour = today_row_colour(first_row + top, height);
    // Starting one row further on means that each pass fills at least one row, so the loop ends.
    int bottom = top + 1;
    while (bottom < rect.bottom && today_row_colour(first_row + bottom, height) == colour) ++bottom;
    HBRUSH brush = CreateSolidBrush(colour);
    const RECT band{rect.left, top, rect.right, bottom};
    FillRect(dc, &band, brush);
    DeleteObject(brush);
    top = bottom;
  }
}

}  // namespace ppc::shell::art
