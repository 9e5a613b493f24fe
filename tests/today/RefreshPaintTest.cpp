// The refresh decision and what the "Main" page shows: the host's queries, the bars' fills and
// figures, the profile and divert rows.
#include <gtest/gtest.h>

#include <string>

#include "TodayHarness.h"
#include "hw/HardwareLevers.h"

using namespace today_test;

namespace {

bool Near(std::uint32_t a, std::uint32_t b) {
  auto channel = [](std::uint32_t v, int shift) { return static_cast<int>((v >> shift) & 0xFF); };
  for (int shift : {0, 8, 16})
    if (std::abs(channel(a, shift) - channel(b, shift)) > 12) return false;
  return true;
}

// The fills' bottom rows, below the figures drawn over the bar.
constexpr std::uint32_t kGreen = 0x1E7A36, kYellow = 0xB88E0A, kRed = 0x9A1A1A;
constexpr std::uint32_t kBarEmpty = 0xD8D8D8, kWhite = 0xFFFFFF, kBlack = 0x000000;

// The fill colour of bar column c (0..24) on the fill's bottom row.
std::uint32_t BatteryColumn(TodayHost& host, int c) { return host.pixel(25 + c, 34); }

// How many pixels of an area differ from white.
int Inked(TodayHost& host, int left, int top, int right, int bottom) {
  const auto shot = host.screen();
  int n = 0;
  for (int y = top; y < bottom; ++y)
    for (int x = left; x < right; ++x)
      if (!Near(shot.pixel(x, kHostTop + y), kWhite)) ++n;
  return n;
}

std::vector<std::uint32_t> Area(TodayHost& host, int left, int top, int right, int bottom) {
  const auto shot = host.screen();
  std::vector<std::uint32_t> out;
  for (int y = top; y < bottom; ++y)
    for (int x = left; x < right; ++x) out.push_back(shot.pixel(x, kHostTop + y));
  return out;
}

// Two queries: the first measures battery and memory itself, the second reads the published
// values.
void QueryPublished(TodayHost& host) {
  host.query();
  host.query();
}

}  // namespace

TEST(Refresh, FirstQueryRedrawsThenOnlyChangesDo) {
  auto device = make_today_device();
  TodayHost host(*device);
  host.record().cyp = 0;
  EXPECT_EQ(host.query(), 1);
  EXPECT_EQ(host.record().cyp, 60u);
  EXPECT_EQ(host.query(), 0);
  host.record().cyp = 44;  // the host changed the height back
  EXPECT_EQ(host.query(), 1);
  EXPECT_EQ(host.record().cyp, 60u);
  EXPECT_EQ(host.query(), 0);
  set_string(*device, u"Opr", u"Vodafone UK");
  EXPECT_EQ(host.query(), 1);
  EXPECT_EQ(host.query(), 0);
  set_dword(*device, u"AVAIL", 4096);  // shown only as a figure: no redraw on its own
  EXPECT_EQ(host.query(), 0);
}

TEST(Refresh, OperatorChangeOnTheApplicationsPageIsTakenSilently) {
  auto device = make_today_device();
  TodayHost host(*device);
  host.query();
  host.tap(100, 10);  // the "Applications" tab
  set_string(*device, u"Opr", u"O2 - UK");
  EXPECT_EQ(host.query(), 0);
  const auto applications = Area(host, 2, 22, 238, 38);
  host.tap(40, 10);  // back to "Main": the new name is there without another query
  EXPECT_EQ(host.query(), 0);
  EXPECT_GT(Inked(host, 150, 22, 238, 38), 20);
  EXPECT_NE(Area(host, 2, 22, 238, 38), applications);
}

TEST(Refresh, ChangeFlagReloadsTheListAndRedrawsOnlyTheApplicationsPage) {
  auto device = make_today_device();
  TodayHost host(*device);
  host.query();
  set_dword(*device, u"NoOfApp", 1);
  set_string(*device, u"App0", u"*.7");
  set_dword(*device, u"appchg", 1);
  EXPECT_EQ(host.query(), 0);  // "Main" is shown
  EXPECT_EQ(dword_value(*device, u"appchg"), 0);
  host.tap(100, 10);
  // One entry now: the soft reset picture alone, no second icon.
  EXPECT_GT(Inked(host, 4, 22, 36, 54), 100);
  EXPECT_EQ(Inked(host, 38, 22, 70, 54), 0);
  set_dword(*device, u"appchg", 1);
  EXPECT_EQ(host.query(), 1);
  EXPECT_EQ(dword_value(*device, u"appchg"), 0);
}

TEST(Paint, BarFillsFollowTheLevel) {
  struct Case {
    DWORD level;
    std::uint32_t colour;
    int columns;
  };
  const Case cases[] = {{20, kYellow, 5},  {21, kGreen, 5},   {10, kRed, 2},
                        {100, kGreen, 25}, {255, kGreen, 25}, {0, kRed, 0}};
  auto device = make_today_device();
  TodayHost host(*device);
  host.query();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    set_dword(*device, u"BTRY", c.level);
    QueryPublished(host);
    for (int column = 0; column < c.columns; ++column)
      EXPECT_TRUE(Near(BatteryColumn(host, column), c.colour)) << "column " << column;
    if (c.columns < 25) {
      EXPECT_TRUE(Near(BatteryColumn(host, c.columns), kBarEmpty));
    }
    // Nothing of the fill spills past the frame.
    EXPECT_FALSE(Near(host.pixel(51, 34), c.colour));
  }
}

TEST(Paint, FiguresUseTheDigitStrip) {
  // The memory figure's decimal point is one black pixel on the glyphs' bottom row; where it is
  // tells the text's width, and so the text.
  auto device = make_today_device();
  TodayHost host(*device);
  host.query();
  set_dword(*device, u"AVAIL", 134217728);  // 128.0M: 28 pixels wide from x 24
  QueryPublished(host);
  host.query();
  EXPECT_TRUE(Near(host.pixel(24 + 15, 53), kBlack));
  set_dword(*device, u"AVAIL", 1048576);  // 1024.0K: 32 pixels wide from x 22
  set_dword(*device, u"MEM", 40);
  QueryPublished(host);
  EXPECT_TRUE(Near(host.pixel(22 + 20, 53), kBlack));
  EXPECT_FALSE(Near(host.pixel(24 + 15, 53), kBlack));
  set_dword(*device, u"AVAIL", 1024);  // 1024: four digits from x 27, the 1's stem at x 29
  set_dword(*device, u"MEM", 41);
  QueryPublished(host);
  for (int y = 47; y <= 53; ++y) EXPECT_TRUE(Near(host.pixel(29, y), kBlack)) << y;
  EXPECT_FALSE(Near(host.pixel(22 + 20, 53), kBlack));
  // A tap on the memory bar shows the percentage instead: "41%" from x 30.
  host.tap(30, 50);
  EXPECT_FALSE(Near(host.pixel(29, 50), kBlack));
  EXPECT_TRUE(Near(host.pixel(30 + 5 + 2, 47), kBlack));  // the 1's stem, top pixel
}

TEST(Paint, UnknownPhoneProfileShowsStarsAndUnknownDivertAQuestionMark) {
  auto device = make_today_device();
  TodayHost host(*device);
  set_dword(*device, u"phnProfile", static_cast<DWORD>(-1));
  host.query();
  const auto stars = Area(host, 100, 42, 238, 58);
  EXPECT_GT(Inked(host, 100, 42, 238, 58), 10);
  set_string(*device, u"Name", u"Normal", u"P0");
  set_dword(*device, u"phnProfile", 0);
  EXPECT_EQ(host.query(), 1);
  EXPECT_NE(Area(host, 100, 42, 238, 58), stars);
  set_string(*device, u"Name", u"*****", u"P0");  // the same text as a name draws the same
  EXPECT_EQ(host.query(), 1);
  EXPECT_EQ(Area(host, 100, 42, 238, 58), stars);

  EXPECT_EQ(Inked(host, 144, 22, 176, 54), 0);  // no divert profile: nothing
  set_dword(*device, u"fwdProfile", 255);
  EXPECT_EQ(host.query(), 1);
  const auto shot = host.screen();
  int blue = 0;
  for (int y = 22; y < 54; ++y)
    for (int x = 144; x < 176; ++x) blue += Near(shot.pixel(x, kHostTop + y), 0x2A6FC9);
  EXPECT_GT(blue, 10) << "the question mark is blue";
}

TEST(Paint, DivertColumnShowsOnlyWhatTheProfileNeeds) {
  auto device = make_today_device();
  TodayHost host(*device);
  set_string(*device, u"Name", u"Office", u"C0");
  set_string(*device, u"ALL", u"+447700900123", u"C0");
  set_string(*device, u"NA", u"", u"C0");
  set_dword(*device, u"fwdProfile", 0);
  host.query();
  // Only an unconditional number while forwarding is off: nothing in the column.
  EXPECT_EQ(Inked(host, 144, 22, 176, 54), 0);
  set_string(*device, u"Name", u"Home", u"C2");
  set_string(*device, u"NA", u"111", u"C2");
  set_dword(*device, u"fwdProfile", 2);
  EXPECT_EQ(host.query(), 1);
  EXPECT_GT(Inked(host, 144, 22, 176, 54), 50);  // the faded handset with the dotted arrow
  EXPECT_GT(Inked(host, 142, 54, 176, 60), 0);   // the profile's name under it
}

TEST(Paint, ExternalPowerReplacesTheBatteryFigure) {
  auto device = make_today_device();
  TodayHost host(*device);
  host.query();
  set_string(*device, u"Flags", u"0001");
  QueryPublished(host);
  // The plug's cable at (29.., 28..): black pixels where no digit would be.
  EXPECT_TRUE(Near(host.pixel(29 + 1, 28 + 2), 0x202020));
}

TEST(Paint, LongOperatorEndsInAnEllipsisInsideItsRoom) {
  auto device = make_today_device();
  TodayHost host(*device);
  set_string(*device, u"Opr", u"A Very Long Operator Name Indeed Network");
  host.query();
  // The row is right-aligned in W - 164 = 76 pixels: nothing of it left of x 162, where the
  // divert column (empty here) would be.
  EXPECT_EQ(Inked(host, 143, 22, 161, 38), 0);
  EXPECT_GT(Inked(host, 162, 22, 238, 38), 20);
}

TEST(Refresh, BatteryIsMeasuredOnEveryEighthQueryAndReadOtherwise) {
  auto device = make_today_device();
  std::string error;
  ASSERT_TRUE(ppc::hw::set_battery(*device, 40, false, std::nullopt, error)) << error;
  set_dword(*device, u"BTRY", 80);
  TodayHost host(*device);
  auto filled = [&] {
    int columns = 0;
    while (columns < 25 && Near(BatteryColumn(host, columns), kGreen)) ++columns;
    return columns;
  };
  host.query();
  EXPECT_EQ(filled(), 10);  // measured: 40 %
  for (int n = 2; n <= 8; ++n) {
    host.query();
    EXPECT_EQ(filled(), 20) << "query " << n;  // published: 80 %
  }
  host.query();
  EXPECT_EQ(filled(), 10) << "the ninth query measures again";
}

TEST(Paint, DateIsDrawnOnlyWhenAskedFor) {
  auto device = make_today_device();
  TodayHost host(*device);
  host.query();
  EXPECT_EQ(Inked(host, 182, 4, 237, 17), 0);
  set_string(*device, u"ShowDate", u"Y");
  EXPECT_EQ(host.query(), 1);
  EXPECT_GT(Inked(host, 182, 4, 237, 17), 10);
  set_string(*device, u"ShowDate", u"N");
  EXPECT_EQ(host.query(), 1);
  EXPECT_EQ(Inked(host, 182, 4, 237, 17), 0);
}
