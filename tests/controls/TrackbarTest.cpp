// The trackbar through its messages, the keys and the stylus, with the WM_HSCROLL sequences its
// parent hears.
#include <gtest/gtest.h>

#include "ListHost.h"
#include "gdi/Gdi.h"

using ppc::test::Heard;
using ppc::test::ListHost;

namespace {

// Builds a 0 to 5 trackbar at position 2 inside a host window and checks how it answers messages,
// keys and stylus input. Control messages go through send() or gui(), while the resulting
// WM_HSCROLL messages are logged by the host and drained by scrolls(). Because draining empties
// the log, SetUp discards what creation produced and each later check sees only what came after
// the one before it. Input tests read the final position back as well, so the reported codes and
// the stored value are checked against each other.
constexpr int kVolumeId = 1014;
std::atomic<HWND> g_bar{nullptr};

class VolumeBar : public ListHost {
 protected:
  void SetUp() override {
    ListHost::SetUp();
    // The lambda captures nothing, so the window handle leaves it through the atomic global and is
    // copied into the fixture once host() returns.
    host([](HWND parent) {
      HWND bar = CreateWindowExW(
          0, TRACKBAR_CLASS, u"", WS_CHILD | WS_VISIBLE | TBS_AUTOTICKS, 50, 40, 150, 22, parent,
          reinterpret_cast<HMENU>(static_cast<std::intptr_t>(kVolumeId)), nullptr, nullptr);
      SendMessageW(bar, TBM_SETRANGE, TRUE, MAKELPARAM(0, 5));
      SendMessageW(bar, TBM_SETPOS, TRUE, 2);
      g_bar = bar;
    });
    bar = g_bar;
    take_heard();
  }

  // Drains the log into (code, position) pairs and fails the test if anything but this bar's
  // WM_HSCROLL is in it. Each call empties the log, so a second call returns only newer messages.
  std::vector<std::pair<UINT, int>> scrolls() {
    std::vector<std::pair<UINT, int>> out;
    for (const Heard& h : take_heard()) {
      EXPECT_EQ(h.message, static_cast<UINT>(WM_HSCROLL));
      EXPECT_EQ(h.id, kVolumeId);
      out.emplace_back(h.code, h.position);
    }
    return out;
  }

  // The rectangle is in the bar's client coordinates; go through screen_point before giving it to
  // the stylus calls.
  RECT thumb() {
    return gui_value<RECT>([&] {
      RECT r{};
      SendMessageW(bar, TBM_GETTHUMBRECT, 0, reinterpret_cast<LPARAM>(&r));
      return r;
    });
  }

  HWND bar = nullptr;
};

using Scrolls = std::vector<std::pair<UINT, int>>;

}  // namespace

// Positions outside the range are clamped: 9 becomes 5 and -3 becomes 0. Narrowing the range drags
// the position along, so raising the minimum to 1 moves 0 to 1, and lowering the maximum to 2
// moves 3 to 2. None of this may reach the parent.
TEST_F(VolumeBar, RangeAndPositionStayConsistentAndAProgramSendsNothing) {
  EXPECT_EQ(send(bar, TBM_GETRANGEMIN), 0);
  EXPECT_EQ(send(bar, TBM_GETRANGEMAX), 5);
  EXPECT_EQ(send(bar, TBM_GETPOS), 2);
  send(bar, TBM_SETPOS, TRUE, 9);
  EXPECT_EQ(send(bar, TBM_GETPOS), 5);
  send(bar, TBM_SETPOS, TRUE, -3);
  EXPECT_EQ(send(bar, TBM_GETPOS), 0);
  send(bar, TBM_SETRANGEMIN, TRUE, 1);
  EXPECT_EQ(send(bar, TBM_GETPOS), 1);
  send(bar, TBM_SETRANGEMAX, TRUE, 3);
  send(bar, TBM_SETPOS, TRUE, 3);
  send(bar, TBM_SETRANGEMAX, TRUE, 2);
  EXPECT_EQ(send(bar, TBM_GETPOS), 2);
  EXPECT_TRUE(take_heard().empty());
  const auto state = describe(bar);
  EXPECT_EQ(state.range_min, 1);
  EXPECT_EQ(state.range_max, 2);
  EXPECT_EQ(state.position, 2);
}

TEST_F(VolumeBar, ArrowKeysMoveByALineAndEndTheTrack) {
  gui([&] { SetFocus(bar); });
  key(VK_RIGHT);
  EXPECT_EQ(scrolls(), (Scrolls{{TB_LINEDOWN, 0}, {TB_ENDTRACK, 0}}));
  EXPECT_EQ(send(bar, TBM_GETPOS), 3);
  // From 3, four presses give 2, 1, 0 and 0. The last one cannot move the bar but still sends its
  // pair of messages, hence eight in all.
  key(VK_LEFT);
  key(VK_LEFT);
  key(VK_LEFT);
  key(VK_LEFT);
  EXPECT_EQ(send(bar, TBM_GETPOS), 0);
  EXPECT_EQ(scrolls().size(), 8u);
  key(VK_END);
  EXPECT_EQ(scrolls(), (Scrolls{{TB_BOTTOM, 0}, {TB_ENDTRACK, 0}}));
  EXPECT_EQ(describe(bar).position, 5);
  key(VK_PRIOR);
  EXPECT_EQ(scrolls(), (Scrolls{{TB_PAGEUP, 0}, {TB_ENDTRACK, 0}}));
  EXPECT_EQ(send(bar, TBM_GETPOS), 4);  // a fifth of the range, at least one
}

TEST_F(VolumeBar, DraggingTheThumbTracksThenReportsWhereItWasLetGo) {
  const RECT start = thumb();
  const POINT grab =
      screen_point(bar, (start.left + start.right) / 2, (start.top + start.bottom) / 2);
  RECT client{};
  gui([&] { GetClientRect(bar, &client); });
  // Two pixels inside the right edge is past the last stop's centre, so the drag has to end at the
  // maximum, 5.
  const POINT end = screen_point(bar, client.right - 2, (start.top + start.bottom) / 2);
  device->windows().stylus_down(grab.x, grab.y);
  settle();
  device->windows().stylus_move((grab.x + end.x) / 2, grab.y);
  settle();
  device->windows().stylus_move(end.x, end.y);
  device->windows().stylus_up(end.x, end.y);
  settle();
  const Scrolls heard = scrolls();
  ASSERT_GE(heard.size(), 3u);
  // The number of tracking messages is left open; only the last two entries are fixed. Writing the
  // bound as i + 2 < size keeps the unsigned arithmetic from wrapping on a short list.
  for (std::size_t i = 0; i + 2 < heard.size(); ++i) EXPECT_EQ(heard[i].first, TB_THUMBTRACK) << i;
  EXPECT_EQ(heard[heard.size() - 2], (std::pair<UINT, int>{TB_THUMBPOSITION, 5}));
  EXPECT_EQ(heard.back().first, TB_ENDTRACK);
  EXPECT_EQ(send(bar, TBM_GETPOS), 5);
  EXPECT_GT(thumb().left, start.left);
}

TEST_F(VolumeBar, ATapBesideTheThumbPagesTowardsTheTap) {
  const RECT t = thumb();
  // The page size is 1 here (a fifth of the range), so this tap moves 2 to 3 and the one near the
  // left edge moves it back to 2.
  tap(bar, t.right + 20, (t.top + t.bottom) / 2);
  EXPECT_EQ(scrolls(), (Scrolls{{TB_PAGEDOWN, 0}, {TB_ENDTRACK, 0}}));
  EXPECT_EQ(send(bar, TBM_GETPOS), 3);
  tap(bar, 2, (t.top + t.bottom) / 2);
  EXPECT_EQ(scrolls(), (Scrolls{{TB_PAGEUP, 0}, {TB_ENDTRACK, 0}}));
  EXPECT_EQ(send(bar, TBM_GETPOS), 2);
}

TEST_F(VolumeBar, TheThumbIsDrawnWhereThePositionIs) {
  // Returns x offsets from the bar's left edge, so they compare directly with the thumb's client
  // rectangle. RECT's right side is exclusive, which is why the second frame line is expected at
  // right - 1.
  auto dark_columns = [&] {
    // The thumb's frame is the only dark vertical line across the middle row above the ticks.
    const auto shot = device->gdi().screenshot();
    const RECT screen = screen_rect(bar);
    const RECT t = thumb();
    const int y = screen.top + t.top + 2;
    std::vector<int> xs;
    for (int x = screen.left; x < screen.right; ++x)
      if (shot.pixel(x, y) == 0x000000u) xs.push_back(x - screen.left);
    return xs;
  };
  send(bar, TBM_SETPOS, TRUE, 0);
  // Painting has to finish before the lambda takes its screenshot, or the thumb would still be
  // seen at its old place.
  settle();
  const RECT at_zero = thumb();
  EXPECT_EQ(dark_columns(), (std::vector<int>{at_zero.left, at_zero.right - 1}));
  send(bar, TBM_SETPOS, TRUE, 5);
  settle();
  const RECT at_five = thumb();
  EXPECT_GT(at_five.left, at_zero.left + 100);
  EXPECT_EQ(dark_columns(), (std::vector<int>{at_five.left, at_five.right - 1}));
}
